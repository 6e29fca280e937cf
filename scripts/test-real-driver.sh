#!/usr/bin/env bash
# Runs the real program against a real V4L2 driver: the kernel's virtual camera vivid, loaded in a
# QEMU virtual machine that boots Debian's own kernel over this machine's root filesystem (shared
# read-only, under a RAM overlay), so the VM runs this very build and these libraries. Inside, an
# Xvfb of its own and xdotool drive the program as in tests/e2e, through the scenarios of
# tests/vm/vivid_scenarios.sh. Prints each check, then "N passed, N failed".
#
# Usage: test-real-driver.sh <build folder> [--results <folder>] [--only <check>[,<check>...]]
#   --results  keeps the checks' outcomes (one file a check, PASS or FAIL and why), the program's
#              logs and the VM's console there; the exit status then tells only whether the VM ran
#              the scenarios (ctest's per-check entries read the outcomes: tests/vm/CMakeLists.txt)
#   --only     runs only those checks (and whatever they build on)
# Exits 1 when a check fails (without --results) or the VM does not run them.
#
# The initramfs (static busybox and the virtio, 9p and overlay modules) is built once and kept in
# ~/.cache/quintarn/vm/ ($QUINTARN_VM_CACHE), named by the kernel's version and a hash of this
# script and the VM's /init. QUINTARN_VM_ACCEL=kvm or tcg chooses the accelerator; by default KVM
# is tried when /dev/kvm opens, and when Debian's kernel does not come up under it (a nested KVM that
# needs a kernel built for it) TCG is used, and that verdict is kept in the cache for this machine's
# kernel. QUINTARN_VM_TIMEOUT bounds the whole VM run (seconds, default 2700; the scenarios themselves
# stop after 2400, which a machine busy with other builds can need under TCG).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: test-real-driver.sh <build folder> [--results <folder>] [--only <check>[,<check>...]]"
build=$(readlink -f "${1:?$usage}")
shift
results=""
only=""
while (($#)); do
  case $1 in
    --results) results=${2:?$usage}; shift 2 ;;
    --only) only=${2:?$usage}; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
[ -x "$build/bin/quintarn" ] || { echo "real-driver: no program in $build/bin (build first)" >&2; exit 2; }
for tool in qemu-system-x86_64 busybox gzip modprobe timeout; do
  PATH=$PATH:/usr/sbin:/sbin command -v "$tool" >/dev/null ||
    { echo "real-driver: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

# The newest installed kernel that ships vivid.
kernel=""
for candidate in $(find /boot -maxdepth 1 -name 'vmlinuz-*' -printf '%f\n' | sed 's/^vmlinuz-//' | sort -rV); do
  if [ -r "/boot/vmlinuz-$candidate" ] && /usr/sbin/modprobe -S "$candidate" --show-depends vivid >/dev/null 2>&1; then
    kernel=$candidate
    break
  fi
done
[ -n "$kernel" ] || { echo "real-driver: no readable /boot/vmlinuz-* with the vivid module (linux-image-amd64)" >&2; exit 2; }

cache=${QUINTARN_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quintarn/vm}
mkdir -p "$cache"
recipe=$(cat "$0" "$root/tests/vm/initramfs-init.sh" | sha256sum | cut -c1-16)
initramfs="$cache/initramfs-$kernel-$recipe.cpio.gz"

buildInitramfs() {
  local staging
  staging=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-initramfs-XXXXXX")
  mkdir -p "$staging/bin" "$staging/lib/modules" "$staging/proc" "$staging/sys" "$staging/dev"
  cp /bin/busybox "$staging/bin/busybox"
  install -m 0755 "$root/tests/vm/initramfs-init.sh" "$staging/init"
  local module name
  : >"$staging/modules.order"
  # Each module after the ones it needs, each once; the ones built into the kernel are skipped.
  for module in $(for wanted in virtio_pci 9pnet_virtio 9p overlay; do
    /usr/sbin/modprobe -S "$kernel" --show-depends "$wanted"
  done | awk '$1 == "insmod" && !seen[$2]++ { print $2 }'); do
    name=$(basename "$module")
    case $name in
      *.ko) cp "$module" "$staging/lib/modules/$name" ;;
      *.ko.xz) name=${name%.xz}; xz -dc "$module" >"$staging/lib/modules/$name" ;;
      *) echo "real-driver: cannot unpack the module $module" >&2; rm -rf "$staging"; exit 2 ;;
    esac
    echo "$name" >>"$staging/modules.order"
  done
  (cd "$staging" && find . | busybox cpio -o -H newc 2>/dev/null) | gzip -1 >"$initramfs.part"
  mv -f "$initramfs.part" "$initramfs"
  rm -rf "$staging"
  echo "real-driver: initramfs built: $initramfs"
}
if [ ! -s "$initramfs" ]; then
  find "$cache" -maxdepth 1 -name 'initramfs-*.cpio.gz' -delete
  buildInitramfs
fi

# The share: the guest's scripts, copied, and the results it writes back. Without --results a
# temporary folder, removed at the end.
share=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-vm-XXXXXX")
cleanup() {
  if [ -n "${qemuPid:-}" ]; then kill "$qemuPid" 2>/dev/null || true; fi
  rm -rf "$share"
}
trap cleanup EXIT
mkdir -p "$share/results" "$share/scripts/tests" "$share/scripts/scripts"
cp -r "$root/tests/vm" "$root/tests/e2e" "$share/scripts/tests/"
cp "$root/scripts/xvfb-session.sh" "$share/scripts/scripts/"
cp "$root/tests/vm/guest-session.sh" "$share/guest-session.sh"
{
  printf 'QUINTARN_VM_BUILD=%q\n' "$build"
  printf 'QUINTARN_VM_ONLY=%q\n' "$only"
} >"$share/settings.sh"

# bootVm <accel> <console log> <seconds until it must have booted, 0 for no such check>: runs the
# VM to its end; status 3 when it did not come up in time.
bootVm() {
  local accel=$1 console=$2 bootLimit=$3 cpu=max accelOption
  # Four processors, or as many as this machine has: TCG runs one host thread a processor.
  local processors
  processors=$(nproc)
  [ "$processors" -le 4 ] || processors=4
  case $accel in
    kvm) accelOption=kvm; cpu=host ;;
    *) accelOption=tcg,thread=multi ;;
  esac
  rm -f "$share/results/booted"
  timeout --kill-after=10 "${QUINTARN_VM_TIMEOUT:-2700}" qemu-system-x86_64 \
    -accel "$accelOption" -cpu "$cpu" -machine q35 -smp "$processors" -m 4096 \
    -kernel "/boot/vmlinuz-$kernel" -initrd "$initramfs" \
    -append "console=ttyS0 panic=-1 quiet loglevel=4" \
    -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
    -virtfs "local,path=$share,mount_tag=vmshare,security_model=none,multidevs=remap" \
    -nic none -display none -monitor none -serial "file:$console" -no-reboot </dev/null &
  qemuPid=$!
  if [ "$bootLimit" -gt 0 ]; then
    local waited=0
    while [ ! -e "$share/results/booted" ]; do
      if ! kill -0 "$qemuPid" 2>/dev/null || [ "$waited" -ge "$((bootLimit * 10))" ]; then
        kill "$qemuPid" 2>/dev/null || true
        wait "$qemuPid" 2>/dev/null || true
        qemuPid=""
        return 3
      fi
      sleep 0.1
      waited=$((waited + 1))
    done
  fi
  local status=0
  wait "$qemuPid" || status=$?
  qemuPid=""
  return "$status"
}

verdict="$cache/kvm-boots-$(uname -r)-$kernel"
accel=${QUINTARN_VM_ACCEL:-}
if [ -z "$accel" ]; then
  accel=tcg
  if [ -r /dev/kvm ] && [ -w /dev/kvm ] && [ "$(cat "$verdict" 2>/dev/null)" != no ]; then accel=kvm; fi
fi
console="$share/results/console.log"
started=$SECONDS
status=0
if [ "$accel" = kvm ] && [ -z "${QUINTARN_VM_ACCEL:-}" ]; then
  # Debian's kernel reaches the session in a few seconds under a working KVM.
  bootVm kvm "$console" 40 || status=$?
  if [ "$status" = 3 ]; then
    echo "real-driver: the kernel does not come up under KVM here; using TCG (kept in $verdict)"
    echo no >"$verdict"
    accel=tcg
    status=0
    bootVm tcg "$console" 0 || status=$?
  else
    echo yes >"$verdict"
  fi
else
  bootVm "$accel" "$console" 0 || status=$?
fi
echo "real-driver: the VM ($accel, kernel $kernel) ran for $((SECONDS - started)) s, status $status"

if [ -n "$results" ]; then
  mkdir -p "$results"
  rm -rf "${results:?}/"*
  cp -r "$share/results/." "$results/"
fi
if [ ! -s "$share/results/summary" ]; then
  echo "real-driver: FAILED: the VM ended without running the scenarios; its console:" >&2
  tail -n 60 "$console" | sed 's/^/real-driver:   /' >&2
  exit 1
fi
cat "$share/results/report"
cat "$share/results/summary"
if [ -n "$results" ]; then exit 0; fi
[ "$(grep -c '^FAIL' "$share/results/report")" = 0 ] && grep -q ' 0 failed$' "$share/results/summary"
