#!/usr/bin/env bash
# Checks the Debian package scripts/package.sh makes (built here from the existing build):
# lintian finds nothing (errors, warnings and info tags; an overridden tag carries its reason
# in the package), its desktop file and metainfo validate, and it installs into a clean root
# of this machine's Debian release (12 or 13) where Quillion is the default for Markdown,
# `quillion --version` runs, `man quillion` renders, and a purge leaves nothing behind.
#
# The root is made by mmdebstrap from the Debian mirrors this machine's apt uses, with the
# package's dependencies already in it, and kept in build/clean-root/: it is made again only
# when that list of packages changes. Making and entering it needs root (sudo otherwise).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
say() { printf '\033[1m==> %s\033[0m\n' "$*"; }
sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

say "Packaging"
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
version=$(sed -n 's/^CPACK_PACKAGE_VERSION:.*=//p' "$build/CMakeCache.txt")
version=${version:-$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)}
deb="$build/quillion_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "cpack made no $deb" >&2; exit 1; }
printf '%s: %s bytes, installed size %s KiB\n' "$(basename "$deb")" "$(stat -c %s "$deb")" \
  "$(dpkg-deb -f "$deb" Installed-Size)"

say "lintian"
# Root is warned against only because lintian unpacks untrusted packages; this one is ours.
lintian --display-info --pedantic --fail-on error,warning,info "$deb" \
  2> >(grep -v '^running with root privileges is not recommended!$' >&2)

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
say "desktop-file-validate"
hints=$(desktop-file-validate "$contents"/usr/share/applications/*.desktop)
[ -z "$hints" ] || { echo "$hints"; exit 1; }
say "appstreamcli validate --no-net"
appstreamcli validate --no-net --explain "$contents"/usr/share/metainfo/*.metainfo.xml

say "copyright"
# What the page's build bundled, the page's and its worker's packages alike, each with its licence.
for pkg in react react-dom markdown-it @codemirror/view @lezer/common lucide-react; do
  grep -qxF "Files: ui/node_modules/$pkg/*" "$contents/usr/share/doc/quillion/copyright" ||
    { echo "the copyright file has no paragraph for $pkg" >&2; exit 1; }
done
grep -c '^Files: ' "$contents/usr/share/doc/quillion/copyright" | sed 's/$/ paragraphs: Quillion and the npm packages in its page/'

# The clean root: the package's dependencies (first of each choice), and what the checks run.
tools=(xdg-utils man-db desktop-file-utils shared-mime-info)
mapfile -t depends < <(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/\|.*//; s/\(.*\)//; s/ //g')
includes=$(printf '%s\n' "${tools[@]}" "${depends[@]}" | sort -u | paste -sd, -)
cache="$build/clean-root"
# The package names this release's libraries (Debian 13's t64 ones are others): the root is
# of the same release.
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
tarball="$cache/$release-$(printf '%s' "$includes" | sha256sum | cut -c1-16).tar"
if [ ! -f "$tarball" ]; then
  say "Making a clean $release root with ${includes//,/ } (once, kept in $cache)"
  sources=()
  for file in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do
    if [ -s "$file" ] && grep -q 'debian' "$file"; then sources+=("$file"); fi
  done
  rm -rf "$cache" && mkdir -p "$cache"
  "${sudo_cmd[@]}" mmdebstrap --mode=root --format=tar --variant=apt --include="$includes" \
    "$release" "$tarball.part" "${sources[@]}"
  mv "$tarball.part" "$tarball"
fi

say "Installing, using and purging the package in the clean root"
chroot_dir=$(mktemp -d "$cache/root.XXXXXX")
trap 'rm -rf "$contents"; "${sudo_cmd[@]}" rm -rf "$chroot_dir"' EXIT
"${sudo_cmd[@]}" tar -C "$chroot_dir" -xf "$tarball"
"${sudo_cmd[@]}" cp "$deb" "$chroot_dir/tmp/quillion.deb"
"${sudo_cmd[@]}" cp "$root/scripts/clean-root-checks.sh" "$chroot_dir/tmp/checks.sh"
# A private mount namespace: /dev and /proc are mounted for the root and gone when it ends.
"${sudo_cmd[@]}" unshare --mount --pid --fork sh -c '
  mount --make-rprivate / && mount --rbind /dev "$1/dev" && mount -t proc proc "$1/proc" &&
  exec chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    sh /tmp/checks.sh /tmp/quillion.deb "$2"' - "$chroot_dir" "$version"
say "The package passed its checks"
