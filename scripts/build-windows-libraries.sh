#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows with mingw-w64, the libraries Reelkiln links: libx264 and FFmpeg's
# libavcodec (H.264 through libx264), libavformat (the MP4 muxer, the MP4 demuxer that reads back a
# video's record of its frames, the file protocol), libavfilter (the graph's buffer source and sink
# and the deflicker filter), libswscale and libavutil. Static, from Debian's own source packages at
# the versions pinned below: apt checks each package against the archive's signed index, and the
# versions unpacked are checked against the pins.
#
# The result is a prefix (include/, lib/, lib/pkgconfig/) in a cache folder named after a hash of the
# versions, the options and the compiler, so the same recipe is built once and then reused:
#   ${QUINTARN_WINDOWS_LIBRARIES_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quintarn/windows-libraries}/<hash>
# The prefix's path is the one line this script prints on standard output; progress goes to
# standard error. Two builds of the same recipe at once take turns (flock), the second reusing
# the first's result. A build that stopped half-way is started again from the beginning.
set -euo pipefail

x264_version=2:0.164.3095+gitbaee400-3
ffmpeg_version=7:5.1.9-0+deb12u1
# Where the pinned source packages are: bookworm, and its security updates (newer FFmpeg releases
# of the same branch come from there).
archive=http://deb.debian.org/debian
security_archive=http://deb.debian.org/debian-security
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

host=x86_64-w64-mingw32
compiler=$host-gcc-posix
jobs=${QUINTARN_BUILD_JOBS:-2}

# x264: the library alone, 8-bit 4:2:0 (what Reelkiln encodes; "all" would build every function
# twice, for 10-bit as well).
x264_options=(
  --host=$host --cross-prefix=$host- --enable-static --disable-cli
  --bit-depth=8 --chroma-format=420 --disable-opencl
)
# FFmpeg: nothing but what Reelkiln uses. --disable-autodetect keeps the build from picking up
# whatever else happens to be installed, so that the same recipe gives the same libraries anywhere.
ffmpeg_options=(
  --enable-cross-compile --target-os=mingw32 --arch=x86_64 --cross-prefix=$host- --cc=$compiler
  --pkg-config=pkg-config --pkg-config-flags=--static
  --enable-static --disable-shared --enable-gpl
  --disable-everything --disable-autodetect --disable-programs --disable-doc --disable-network
  --disable-debug --disable-avdevice --disable-swresample --disable-postproc
  --enable-libx264 --enable-encoder=libx264
  --enable-muxer=mp4 --enable-demuxer=mov --enable-protocol=file
  --enable-filter=buffer,buffersink,deflicker
)

say() { echo "build-windows-libraries: $*" >&2; }

for tool in "$compiler" nasm make pkg-config apt-get dpkg-source dpkg-parsechangelog flock sha256sum; do
  if ! command -v "$tool" >/dev/null; then
    say "$tool is missing: run scripts/install-deps.sh"
    exit 1
  fi
done

# Everything that decides what the libraries are. "recipe 1" changes with this script's steps.
recipe=$(printf '%s\n' "recipe 1" "x264 $x264_version" "${x264_options[@]}" \
  "ffmpeg $ffmpeg_version" "${ffmpeg_options[@]}" "$("$compiler" --version | head -n 1)" "$(nasm -v)")
hash=$(sha256sum <<<"$recipe" | cut -c 1-16)
cache_root=${QUINTARN_WINDOWS_LIBRARIES_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quintarn/windows-libraries}
prefix=$cache_root/$hash
complete_mark=$prefix/.complete

mkdir -p "$cache_root"
exec 9>"$cache_root/$hash.lock"
flock 9
if [ -f "$complete_mark" ]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

work=$cache_root/$hash.work
rm -rf "$prefix" "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d" "$work/sources"
trap 'rm -rf "$work"' EXIT
started=$SECONDS

# A source list of our own, in state and cache folders of our own: the system's lists stay as they are.
cat >"$work/apt/sources.list" <<EOF
deb-src [signed-by=$keyring] $archive bookworm main
deb-src [signed-by=$keyring] $security_archive bookworm-security main
EOF
apt_options=(
  -o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
  -o "Acquire::Languages=none" -o "APT::Sandbox::User=$(id -un)"
)
say "reading the source index of $archive"
apt-get "${apt_options[@]}" -q update >&2
say "fetching x264 $x264_version and ffmpeg $ffmpeg_version"
(cd "$work/sources" && apt-get "${apt_options[@]}" -q source --only-source \
  "x264=$x264_version" "ffmpeg=$ffmpeg_version" >&2)

# The unpacked trees' own version, compared with the pin: the folder apt unpacked into.
source_tree() {
  local package=$1 version=$2 upstream tree unpacked
  upstream=${version#*:}
  upstream=${upstream%-*}
  tree=$work/sources/$package-$upstream
  unpacked=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
  if [ "$unpacked" != "$version" ]; then
    say "$package: got version $unpacked, expected $version"
    exit 1
  fi
  echo "$tree"
}
x264_tree=$(source_tree x264 "$x264_version")
ffmpeg_tree=$(source_tree ffmpeg "$ffmpeg_version")

say "building x264"
(cd "$x264_tree" && CC=$compiler ./configure --prefix="$prefix" "${x264_options[@]}" >&2 &&
  make -j"$jobs" >&2 && make install >&2)

say "building FFmpeg"
mkdir -p "$work/ffmpeg-build"
(cd "$work/ffmpeg-build" && PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH='' \
  "$ffmpeg_tree/configure" --prefix="$prefix" "${ffmpeg_options[@]}" >&2 &&
  make -j"$jobs" >&2 && make install >&2)

printf '%s\n' "$recipe" >"$prefix/recipe.txt"
touch "$complete_mark"
say "built in $((SECONDS - started)) s: $prefix"
echo "$prefix"
