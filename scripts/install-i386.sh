#!/usr/bin/env bash
# Prepares this machine for the 32-bit x86 Linux build (preset i386) and makes its programs run:
# the multilib compiler, qemu-i386, Debian's i386 GoogleTest, pixman and zlib, and a binfmt_misc
# entry that hands i386 ELF programs to qemu-i386, so that ctest and our host start them like
# native ones. Safe to run again: it only does what is missing.
#
# Exit status: 0 when i386 programs run here; 2 with a last line "SKIP i386: <reason>" when this
# machine cannot run them (no privilege, no binfmt_misc); anything else is a real failure.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  echo "SKIP i386: $*"
  exit 2
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then
    sudo="sudo"
  else
    sudo="none"
  fi
fi
as_root() {
  [ "$sudo" != none ] || return 1
  $sudo "$@"
}

# The i386 libraries are multiarch packages beside the amd64 ones of install-deps.sh.
packages=(g++-multilib qemu-user libgtest-dev:i386 libgmock-dev:i386 libpixman-1-dev:i386 zlib1g-dev:i386)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$sudo" != none ] || skip "packages ${missing[*]} are missing and installing needs root or sudo"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  # install-deps.sh refreshes the package lists (now with i386) before installing.
  if [ -n "$sudo" ]; then
    sudo bash scripts/install-deps.sh "${missing[@]}"
  else
    bash scripts/install-deps.sh "${missing[@]}"
  fi
fi

qemu=""
for q in /usr/bin/qemu-i386-static /usr/bin/qemu-i386; do
  if [ -x "$q" ]; then
    qemu=$q
    break
  fi
done
[ -n "$qemu" ] || skip "no qemu-i386 found"

# A tiny 32-bit program tells whether the kernel starts i386 programs (natively or through an
# entry already registered, e.g. by qemu-user-binfmt).
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf 'int main(void) { return sizeof(void *) == 4 ? 0 : 1; }\n' >"$probe_dir/probe.c"
gcc -m32 "$probe_dir/probe.c" -o "$probe_dir/probe"
runs() { "$probe_dir/probe" 2>/dev/null; }
if runs; then
  echo "install-i386: i386 programs run"
  exit 0
fi

misc=/proc/sys/fs/binfmt_misc
grep -qw binfmt_misc /proc/filesystems || skip "the kernel has no binfmt_misc"
if [ ! -e "$misc/register" ]; then
  as_root mount -t binfmt_misc binfmt_misc "$misc" 2>/dev/null ||
    skip "cannot mount binfmt_misc on $misc (needs root or sudo)"
fi
# An entry of ours from an earlier run that no longer works (say, qemu moved) is replaced.
# F: the kernel opens qemu at registration, so the entry also works inside containers and chroots.
entry=selvage-qemu-i386
if [ -e "$misc/$entry" ]; then
  echo -1 | as_root tee "$misc/$entry" >/dev/null || skip "cannot remove the stale $misc/$entry"
fi
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
printf ':%s:M::%s:%s:%s:F' "$entry" "$magic" "$mask" "$qemu" | as_root tee "$misc/register" >/dev/null ||
  skip "cannot register qemu-i386 with binfmt_misc (needs root or sudo)"
runs || skip "an i386 program does not start even through $qemu"
echo "install-i386: registered $qemu for i386 programs"
