#!/bin/bash
# The test VM's first process after the initramfs (scripts/test-real-driver.sh): the host's root
# filesystem under a RAM overlay, the run's share at /quintarn-vm. Mounts what a system has, starts
# udev (GStreamer's device monitor lists only the cameras udev has seen), loads vivid as one
# webcam-like camera, runs the scenarios and powers the VM off. Everything it says goes to the
# share's results/ (and the VM's console).
share=/quintarn-vm
results=$share/results
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8 TMPDIR=/tmp
cd /

powerOff() {
  sync
  echo o >/proc/sysrq-trigger
  sleep 30
}

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
# What udev or systemd would make: bash's process substitution reads /dev/fd.
ln -sf /proc/self/fd /dev/fd
ln -sf /proc/self/fd/0 /dev/stdin
ln -sf /proc/self/fd/1 /dev/stdout
ln -sf /proc/self/fd/2 /dev/stderr
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
echo "booted after $(cut -d' ' -f1 /proc/uptime) s" >"$results/booted"
exec >"$results/session.log" 2>&1
echo "guest: booted after $(cut -d' ' -f1 /proc/uptime) s, $(nproc) processors"
# shellcheck source=/dev/null
source "$share/settings.sh"

hostname quintarn-vm
mkdir -p /run/udev
/lib/systemd/systemd-udevd --daemon
udevadm trigger --action=add
timeout 60 udevadm settle
# One webcam-like capture node, one camera input ("Webcam 0"), nothing else.
if ! modprobe vivid n_devs=1 node_types=0x1 num_inputs=1 input_types=0x0; then
  echo "guest: vivid does not load"
  powerOff
fi
timeout 60 udevadm settle
echo "guest: vivid loaded: $(find /dev -maxdepth 1 -name "video*" | tr "\n" " ")"

status=0
timeout --kill-after=10 "${QUINTARN_VM_SCENARIOS_TIMEOUT:-2400}" \
  bash "$share/scripts/tests/vm/vivid_scenarios.sh" "$QUINTARN_VM_BUILD" "$results" "$QUINTARN_VM_ONLY" ||
  status=$?
echo "guest: scenarios ended with status $status after $(cut -d' ' -f1 /proc/uptime) s"
if [ ! -s "$results/summary" ]; then
  # Cut short: what ran is told, and the checks that did not run fail as not run.
  echo "$(grep -c '^PASS' "$results/report" 2>/dev/null) passed, $(grep -c '^FAIL' "$results/report" 2>/dev/null) failed (the scenarios were stopped after ${QUINTARN_VM_SCENARIOS_TIMEOUT:-2400} s)" >"$results/summary"
fi
powerOff
