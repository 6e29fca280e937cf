# quintarn_windows_program_resources(<target> DESCRIPTION <text> DPI_AWARENESS <unaware|system>
#                                     [ICON <icon file>])
# Makes a Windows program whole: its version information from the project's version (what
# Explorer's Properties > Details shows), its application manifest and, with ICON, that icon as the
# program's first (Explorer's) icon, the resource quintarn_ico. The manifest asks for
#   - long paths (longPathAware): the programs use the wide entry points throughout, whose paths
#     may then pass 260 characters where the system allows it;
#   - the DPI awareness given: "unaware" for a window drawn at fixed pixels, which the system then
#     scales as a whole; "system" for one laid out once from the screen's pixels per inch (it does
#     not follow a move to a monitor of another scaling, so not per monitor);
#   - Common Controls 6, the controls as the running Windows draws them;
#   - Windows 7 to 11 as supported systems, so that none runs it in an older one's compatibility
#     mode.
# No activeCodePage: the programs never let the ANSI code page touch a path or a text (the wide
# entry points, and UTF-8 <-> UTF-16 by hand, CP_UTF8), and a UTF-8 ANSI code page would change the
# old C runtime's (msvcrt's) narrow functions under the libraries for no gain.
function(quintarn_windows_program_resources target)
  cmake_parse_arguments(ARG "" "DESCRIPTION;DPI_AWARENESS;ICON" "" ${ARGN})
  set(QUINTARN_RC_FILE_NAME ${target}.exe)
  set(QUINTARN_RC_INTERNAL_NAME ${target})
  set(QUINTARN_RC_DESCRIPTION "${ARG_DESCRIPTION}")
  if(ARG_DPI_AWARENESS STREQUAL "unaware")
    set(QUINTARN_RC_DPI_SETTINGS
      "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">false</dpiAware>")
  elseif(ARG_DPI_AWARENESS STREQUAL "system")
    set(QUINTARN_RC_DPI_SETTINGS
      "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>\n      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">system</dpiAwareness>")
  else()
    message(FATAL_ERROR "quintarn_windows_program_resources: DPI_AWARENESS is unaware or system, not \"${ARG_DPI_AWARENESS}\"")
  endif()
  set(QUINTARN_RC_COMMON_CONTROLS [=[  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]=])
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.exe.manifest)
  set(QUINTARN_RC_MANIFEST ${manifest})
  set(QUINTARN_RC_ICON_LINE "")
  set(depends ${manifest})
  if(ARG_ICON)
    set(QUINTARN_RC_ICON_LINE "// The program's icon: Explorer shows an executable's first.\nquintarn_ico ICON \"${ARG_ICON}\"")
    list(APPEND depends ${ARG_ICON})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${manifest} @ONLY)
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}Program.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/ProgramResources.rc.in ${resources} @ONLY)
  target_sources(${target} PRIVATE ${resources})
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
