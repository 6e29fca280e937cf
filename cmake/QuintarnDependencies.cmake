find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Qt6 6.2 REQUIRED COMPONENTS Core Gui Widgets Svg Test)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET
  gstreamer-1.0>=1.20 gstreamer-base-1.0 gstreamer-video-1.0 gstreamer-app-1.0 gstreamer-pbutils-1.0)
# GIO: the desktop's default applications and the session bus (the launcher).
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)
# fontconfig: loaded ahead, beside Qt's start (app/FontCacheWarmUp).
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# libjpeg (libjpeg-turbo): the check that a camera's MJPEG picture arrived whole.
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavfilter libswscale libavutil)
if(QUINTARN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(QUINTARN_BUILD_BENCHMARKS)
  find_package(benchmark QUIET)
endif()
