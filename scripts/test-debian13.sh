#!/usr/bin/env bash
# Builds and tests Quillion on Debian 13 (trixie) from any Debian machine: a Debian 13 system
# made by mmdebstrap, with the packages scripts/setup.sh names for it, where this tree is
# built (the page with Debian 13's own Node.js and npm), its native tests, real-window tests
# and journeys run under Xvfb (the screen reader's journey among them), and the Debian 13
# package is made as build-debian13/quillion_<version>_amd64.deb, installed with apt, opens a
# file through xdg-open, and is purged without a trace.
#
# The system is kept in build-debian13/ and made again only when its list of packages
# changes; the build there is kept too, so a second run rebuilds only what changed. The
# Windows cross build and the page's browser tests are not run here (the Debian 12 suites
# run them); that their packages exist in Debian 13 is checked. Needs root (sudo otherwise).
# QUILLION_JOBS caps the build's and the tests' parallel jobs (the machine's cores otherwise).
#   scripts/test-debian13.sh [ctest options, e.g. -R e2e.test_screen_reader]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-debian13"
say() { printf '\033[1m==> %s\033[0m\n' "$*"; }
sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
timed() {  # name command...: runs the command, then prints how long it took
  local name=$1 start=$SECONDS
  shift
  "$@"
  printf '%s: %d s\n' "$name" $((SECONDS - start)) | tee -a "$out/times.txt"
}
mkdir -p "$out"
: >"$out/times.txt"

# The packages: every one setup.sh names for Debian 13's tests, but those of the steps not
# run here, which are only looked up.
not_here='^(g\+\+-mingw-w64-x86-64-posix|wine|wine64|nsis|chromium)$'
all=$("$root/scripts/setup.sh" --list --tests --release=trixie)
includes=$(grep -vE "$not_here" <<<"$all" | sort -u | paste -sd, -)
system="$out/trixie-$(printf '%s' "$includes" | sha256sum | cut -c1-16)"

make_system() {
  # The mirrors this machine's apt uses, for Debian 13's suites.
  local sources="$out/trixie.sources" file uri security
  mirror() {  # the first address of this machine's apt sources that ends in /$1
    cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | grep -v '^[[:space:]]*#' |
      grep -oE "https?://[^ ]+/$1/?( |\$)" | head -n 1 | tr -d ' ' || true
  }
  uri=$(mirror debian)
  security=$(mirror debian-security)
  cat >"$sources" <<EOF
Types: deb
URIs: ${uri:-http://deb.debian.org/debian}
Suites: trixie trixie-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: ${security:-http://deb.debian.org/debian-security}
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  # An older system, one left half made, and the build made in it go.
  for file in "$out"/trixie-*/ "$out/tree/build"; do
    [ -d "$file" ] && "${sudo_cmd[@]}" rm -rf --one-file-system "$file"
  done
  say "Making a Debian 13 system with ${includes//,/ } (once, kept in $system)"
  # dpkg syncs no file: a system made to be thrown away needs no crash safety, and syncing
  # thousands of files is most of the time on a busy disk.
  "${sudo_cmd[@]}" mmdebstrap --mode=root --format=directory --variant=apt \
    --dpkgopt=force-unsafe-io --include="$includes" trixie "$system.part" "$sources"
  mv "$system.part" "$system"
}
[ -d "$system" ] || timed "making the Debian 13 system" make_system

# This tree as git sees it (committed, changed and new files), copied with its times kept so
# that the kept build rebuilds only what changed.
say "Copying the sources"
tree="$out/tree"
mkdir -p "$tree/src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf -) | tar -C "$tree/src" -xf -
cp "$root/scripts/debian13-steps.sh" "$tree/steps.sh"

# A private mount namespace whose root is the system (pivot_root, not chroot: the web view's
# sandbox cannot make its namespaces inside a chroot), with fresh /tmp and /run.
say "Entering the Debian 13 system"
start=$SECONDS
"${sudo_cmd[@]}" unshare --mount --pid --fork sh -ec '
  system=$1 tree=$2 jobs=$3; shift 3
  mount --make-rprivate /
  mount --bind "$system" "$system"
  mount --rbind /dev "$system/dev"
  mount -t proc proc "$system/proc"
  mount --rbind /sys "$system/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$system/tmp"
  mount -t tmpfs -o mode=755 tmpfs "$system/run"
  mkdir -p "$system/quillion" "$system/.host"
  mount --bind "$tree" "$system/quillion"
  cp /etc/resolv.conf "$system/etc/resolv.conf"
  # npm there trusts the authorities this machine trusts (a proxy'"'"'s own among them).
  cp /etc/ssl/certs/ca-certificates.crt "$system/tmp/host-authorities.crt" 2>/dev/null || :
  cd "$system"
  pivot_root . .host
  umount -l /.host
  exec /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    NODE_EXTRA_CA_CERTS=/tmp/host-authorities.crt ${jobs:+QUILLION_JOBS=$jobs} \
    bash /quillion/steps.sh "$@"' - "$system" "$tree" "${QUILLION_JOBS:-}" "$@" 2>&1 | tee "$out/steps.log" && status=0 || status=$?
grep -E '^[a-z].*: [0-9]+ s$' "$out/steps.log" >>"$out/times.txt" || true
printf 'in the Debian 13 system, in all: %d s\n' $((SECONDS - start)) | tee -a "$out/times.txt"
[ "$status" -eq 0 ] || { say "Debian 13: FAILED (the log: $out/steps.log)"; exit 1; }
cp "$tree"/build/quillion_*_amd64.deb "$out/"
say "Debian 13: built, tested and packaged as $(cd "$out" && ls quillion_*_amd64.deb) in ${SECONDS} s"
