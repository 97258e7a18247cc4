#!/usr/bin/env bash
# Run inside the Debian 13 system by scripts/test-debian13.sh, as root, with the sources in
# /quillion/src and the kept build in /quillion/build: [ctest options].
set -euo pipefail
src=/quillion/src build=/quillion/build
jobs=${QUILLION_JOBS:-$(nproc)}
say() { printf '\033[1m==> %s\033[0m\n' "$*"; }
timed() {  # name command...: runs the command, then prints how long it took
  local name=$1 start=$SECONDS
  shift
  "$@"
  printf '%s: %d s\n' "$name" $((SECONDS - start))
}

say "Every package setup.sh names for Debian 13 exists there"
names_exist() {
  apt-get update -q >/dev/null
  mapfile -t packages < <("$src/scripts/setup.sh" --list --bench)
  apt-get install --simulate -q "${packages[@]}" >/dev/null
  echo "${#packages[@]} packages: found, and installable together"
}
timed "looking up setup.sh's packages" names_exist

say "Building (the page with Debian 13's Node.js $(node --version) and npm $(npm --version))"
build() {
  # The page's npm packages are the lockfile's, installed here by this system's npm.
  if [ ! -d "$src/ui/node_modules" ] || [ "$src/ui/package-lock.json" -nt "$src/ui/node_modules/.package-lock.json" ]; then
    (cd "$src/ui" && npm ci --no-audit --no-fund --loglevel=error)
  fi
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
  cmake --build "$build" -j"$jobs" 2>&1 | grep -E 'warning|error|Error' || true
  [ -x "$build/quillion" ] || { echo "the build made no program" >&2; return 1; }
}
timed "building" build

say "Native tests, the real window and the journeys under Xvfb"
native() {
  (cd "$build" && ctest --output-on-failure --timeout 300 -j"$jobs" "$@")
}
timed "native tests and journeys" native "$@"

say "Packaging"
timed "packaging" sh -c "cd '$build' && cpack -G DEB --config CPackConfig.cmake >/dev/null"
version=$(dpkg-parsechangelog -l "$src/packaging/changelog" -S Version)
deb="$build/quillion_${version}_amd64.deb"
[ -f "$deb" ] || { echo "cpack made no $deb" >&2; exit 1; }
echo "$(basename "$deb"): depends on $(dpkg-deb -f "$deb" Depends)"
# As Debian 12's package is checked (scripts/test-package.sh), by Debian 13's own lintian.
timed "lintian" lintian --display-info --pedantic --fail-on error,warning,info "$deb" \
  2> >(grep -v '^running with root privileges is not recommended!$' >&2)

say "Installing it with apt, opening a file through xdg-open, purging it"
cp "$deb" /tmp/quillion.deb
# What the package depends on beyond the build's packages is fetched first, so that its
# install is offline and its purge is measured against a system that had them.
DEBIAN_FRONTEND=noninteractive apt-get satisfy -y -q "$(dpkg-deb -f "$deb" Depends)" >/dev/null
cp "$src/scripts/clean-root-checks.sh" /tmp/checks.sh
# The checks compare the whole system's files before and after: the sources and the build
# are not part of it, nor what the display and the session's buses keep in their HOME.
umount -l /quillion
mkdir -p /tmp/session
timed "installing, opening and purging the package" \
  env HOME=/tmp/session xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  env HOME=/root sh /tmp/checks.sh /tmp/quillion.deb "$version"
