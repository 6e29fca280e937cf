# What the Windows build links: the system's own libraries (named where they are used) and, for the
# tests, GoogleTest built from Debian's sources with the same cross compiler.
find_package(Threads REQUIRED)

# Wide-character Win32 entry points everywhere; no min/max macros from windows.h.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

if(QUINTARN_BUILD_TESTS)
  set(QUINTARN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: googletest)")
  if(NOT EXISTS ${QUINTARN_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not at ${QUINTARN_GOOGLETEST_SOURCE}: install googletest")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUINTARN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  include(GoogleTest)
endif()

# GCC 12 reports std::string's own copies as overlapping at -O2 and above (GCC bug 105329, a false
# positive inside libstdc++); with warnings as errors it would stop the build.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)

# FFmpeg's libraries and libx264 for Reelkiln: static, cross-built from Debian's sources by
# scripts/build-windows-libraries.sh, which prints the prefix they are in (scripts/build-windows.sh
# passes it on). Linked through their pkg-config files' static flags, under the same target name
# as on Linux.
set(QUINTARN_WINDOWS_LIBRARIES "" CACHE PATH "The prefix of the libraries scripts/build-windows-libraries.sh built")
if(NOT EXISTS "${QUINTARN_WINDOWS_LIBRARIES}/.complete")
  message(FATAL_ERROR "FFmpeg for Windows is not at QUINTARN_WINDOWS_LIBRARIES (\"${QUINTARN_WINDOWS_LIBRARIES}\"): "
                      "build it with scripts/build-windows-libraries.sh, or use scripts/build-windows.sh")
endif()
find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_LIBDIR} "${QUINTARN_WINDOWS_LIBRARIES}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
pkg_check_modules(WINDOWS_FFMPEG REQUIRED libavformat libavcodec libavfilter libswscale libavutil)
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)
target_include_directories(PkgConfig::FFMPEG SYSTEM INTERFACE ${WINDOWS_FFMPEG_STATIC_INCLUDE_DIRS})
target_compile_options(PkgConfig::FFMPEG INTERFACE ${WINDOWS_FFMPEG_STATIC_CFLAGS_OTHER})
target_link_libraries(PkgConfig::FFMPEG INTERFACE ${WINDOWS_FFMPEG_STATIC_LDFLAGS})

# ffprobe, a tool of the machine that builds (not of Windows): the tests read the videos that
# Reelkiln.exe makes with it.
find_program(QUINTARN_FFPROBE ffprobe REQUIRED)
