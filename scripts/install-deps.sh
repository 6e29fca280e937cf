#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Quintarn needs.
# Used by the README's commands and by .ci/run; safe to run again (apt skips what is there).
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # window
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
  libgl-dev libxkbcommon-dev
  # capture device
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools gstreamer1.0-x
  gstreamer1.0-libav
  # the check of a camera's MJPEG pictures
  libjpeg62-turbo-dev
  # companion encoder
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libavutil-dev ffmpeg
  # fonts: "Arial" resolves to its metric clone
  fonts-liberation fontconfig libfontconfig-dev
  # end-to-end tests under a virtual display
  xvfb xauth xdotool imagemagick
  # the real-driver tests (tests/vm): Debian's kernel, whose vivid module is a real V4L2 camera
  # driver, booted in QEMU over this machine's files from an initramfs of static busybox; udev in
  # the VM (GStreamer lists only the cameras udev has seen); v4l2-ctl to set and read the driver;
  # xclip to read a message box's text, which Qt copies on Ctrl+C
  qemu-system-x86 linux-image-amd64 busybox-static udev v4l-utils xclip
  # the installed copy's menu entry, checked
  desktop-file-utils
  # artwork: SVG sources turned into bitmaps at build time
  librsvg2-bin
  # launcher fallbacks
  xdg-utils libglib2.0-bin dbus-daemon
  # the Windows build: mingw-w64 cross compiler (posix threads) and Wine to run its tests; FFmpeg
  # and x264 cross-built from Debian's source packages (apt-get source unpacks them with
  # dpkg-source; nasm assembles their x86 code)
  g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev nasm make xz-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
