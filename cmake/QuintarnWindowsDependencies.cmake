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
