#!/bin/busybox sh
# shellcheck shell=dash
# The /init of the test VM's initramfs (static busybox, the modules in /modules.order): mounts the
# host's root filesystem, shared read-only over 9p, under a RAM overlay, mounts the run's own share
# at /quintarn-vm and switches root to the host's bash running the share's guest-session.sh. The VM
# thus runs the host's build and libraries, and nothing it writes reaches the host but the share.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
echo "vm-init: loading the virtio, 9p and overlay modules"
while read -r module; do
  insmod "/lib/modules/$module" || echo "vm-init: could not load $module"
done </modules.order
# 512 KiB messages: the largest the virtio transport takes, for fewer round trips on big files.
options=trans=virtio,version=9p2000.L,msize=512000
mkdir -p /host /rw /newroot
# mountShare <tag> <folder> <options>: the virtio devices are probed after their driver loads,
# so a share may take a moment to appear; tried for up to 10 s.
mountShare() {
  for _ in $(seq 100); do
    mount -t 9p -o "$options,$3" "$1" "$2" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "vm-init: FAILED: the share $1 cannot be mounted: $(mount -t 9p -o "$options,$3" "$1" "$2" 2>&1)"
  echo o >/proc/sysrq-trigger
  sleep 30
}
# cache=loose: the host's files do not change during a run; the share, which does, is uncached.
mountShare hostroot /host ro,cache=loose
mount -t tmpfs -o mode=0755 tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay overlay -o lowerdir=/host,upperdir=/rw/upper,workdir=/rw/work /newroot
mkdir -p /newroot/quintarn-vm
mountShare vmshare /newroot/quintarn-vm cache=none
umount /proc /sys
umount /dev
echo "vm-init: switching to the host's root filesystem"
exec switch_root /newroot /bin/bash /quintarn-vm/guest-session.sh
