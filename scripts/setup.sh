#!/usr/bin/env bash
# The one place that installs what Quillion needs on a Debian 12 or 13 machine: the Debian
# packages (only those missing, by the names of the machine's release), the page's npm
# packages, and the native build. Safe to run again.
#   scripts/setup.sh           what building and running the program needs (./run.sh)
#   scripts/setup.sh --tests   that, and what every test suite and the quick bench need (./test.sh)
#   scripts/setup.sh --bench   that, and the full bench's peer editor (bench/run)
# with, if wanted:
#   --no-build   install only; the caller builds
#   --list       print the Debian packages those lists name, and stop
#   --release=CODENAME   with --list: name another release's packages (bookworm, trixie)
# A new package goes in the list of what first needs it. Name each package whose files the
# build or a test uses, even when a listed package pulls it in today: ctest's setup.* cases
# check that every file a configure finds comes from a listed package or from what those
# depend on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
say() { printf '\033[1m==> %s\033[0m\n' "$*"; }

# Building and running the program.
run_packages=(
  build-essential cmake pkg-config
  libgtk-4-dev libepoxy-dev libwebkitgtk-6.0-dev libcairo2-dev
  # An exported PDF's links are placed by its text (Poppler) and written in by qpdf; its
  # fonts are cut down to the glyphs it draws by HarfBuzz's subsetter.
  libpoppler-glib-dev libqpdf-dev libharfbuzz-dev
  nlohmann-json3-dev libsimdjson-dev libexpected-dev
  # The version and release date of the package's files come from packaging/changelog; its
  # manual and changelog are compressed with gzip (no longer essential from Debian 13 on).
  dpkg-dev gzip
)
# The page's build needs Node.js 20.19 or newer; a machine that already has npm keeps its own.
node_packages=(nodejs npm)
# The test suites and the quick bench that ./test.sh runs.
test_packages=(
  libgtest-dev libgmock-dev
  # The real window and the journeys: each under its own Xvfb and private session bus, typed
  # into with xdotool, looked at with xwininfo/xprop and ImageMagick, from Debian's python3.
  xvfb xauth dbus dbus-x11 xdotool x11-utils imagemagick python3
  # The journey with local pictures and videos writes its short WebM with gst-launch-1.0.
  gstreamer1.0-tools
  # The exported PDF read back: its text, its pictures, its first page as a picture, and
  # its links as a PDF viewer finds them (Poppler through Python's GObject bindings).
  poppler-utils gir1.2-poppler-0.18
  # The journeys that close after a failed save (small tmpfs mounts made full or read-only:
  # mount) and those that lower the running program's descriptor limit (prlimit).
  mount util-linux
  # The journeys that close while the disk does not answer: a save's rename held up (strace).
  strace
  # The page's side of the bridge in the real window (WebKitWebDriver).
  webkit2gtk-driver
  # The spelling journey checks American English, whatever the machine's locale.
  hunspell-en-us
  # Word, OpenDocument and EPUB exports run pandoc; the journey reads the Word file back
  # with unzip.
  pandoc unzip
  # The page in a real browser, and the bench's typing in it.
  chromium
  # The bench: the program driven over X, and md4c's HTML renderer as the preview's floor.
  # md4c-html.pc requires md4c.pc, which libmd4c-html0-dev does not depend on.
  python3-xlib libmd4c-html0-dev libmd4c-dev
  # The bench's floor for key to screen: a bare web view, through Python's GObject bindings.
  python3-gi gir1.2-gtk-4.0 gir1.2-webkit-6.0
  # Saves that keep a file's ACL: setfacl and getfacl.
  acl
  # The Windows build, cross-compiled with MinGW and tested under wine (scripts/test-windows.sh),
  # and its installer, made with NSIS.
  g++-mingw-w64-x86-64-posix wine wine64 nsis
  # The Debian package: checked by lintian, desktop-file-validate and appstreamcli, and
  # installed into a clean root of this release made by mmdebstrap (scripts/test-package.sh),
  # where xdg-mime, man and dpkg's triggers' tools run from the root's own packages; the
  # Debian 13 system of scripts/test-debian13.sh is made by mmdebstrap too.
  lintian desktop-file-utils appstream mmdebstrap man-db xdg-utils
)
# The full bench's peer editor; apostrophe imports chardet without depending on it. pandoc:
# the engine the peer exports with, timed beside Quillion's export. wkhtmltopdf and
# weasyprint: the PDF sizes the export's is measured against (Debian 13 has no wkhtmltopdf:
# see release_bench_packages).
bench_packages=(apostrophe python3-chardet pandoc weasyprint)

# What one release names or needs differently. Debian 13's GTK (4.18) hands the page's
# accessibility tree to screen readers, which Debian 12's (4.8) cannot: only there does the
# screen reader's journey run, on its own accessibility bus, walking the tree with pyatspi.
release_packages() {  # codename: its extra test packages
  case "$1" in
    bookworm) ;;
    trixie) echo at-spi2-core python3-pyatspi ;;
  esac
}
release_bench_packages() {  # codename: its extra bench packages
  case "$1" in
    bookworm) echo wkhtmltopdf ;;
    trixie) ;;
  esac
}
os_release() { (. /etc/os-release && echo "${VERSION_CODENAME:-}"); }

tests=0 bench=0 build=1 list=0 release=
for arg in "$@"; do
  case "$arg" in
    --tests) tests=1 ;;
    --bench) tests=1 bench=1 ;;
    --no-build) build=0 ;;
    --list) list=1 ;;
    --release=*) release=${arg#--release=} ;;
    *) echo "usage: scripts/setup.sh [--tests | --bench] [--no-build] [--list [--release=CODENAME]]" >&2; exit 2 ;;
  esac
done
if [ -z "$release" ]; then
  release=$(os_release)
elif ((!list)); then
  echo "--release names another release's packages for --list only; setup installs this machine's." >&2
  exit 2
fi
case "$release" in
  bookworm | trixie) ;;
  *) echo "Quillion is set up on Debian 12 (bookworm) and 13 (trixie); this is ${release:-not Debian}:" \
          "going on with Debian 13's package names." >&2
     release=trixie ;;
esac
packages=("${run_packages[@]}")
# shellcheck disable=SC2207  # one word a package
((tests)) && packages+=("${test_packages[@]}" $(release_packages "$release"))
((bench)) && packages+=("${bench_packages[@]}" $(release_bench_packages "$release"))

if ((list)); then
  printf '%s\n' "${packages[@]}" "${node_packages[@]}"
  exit 0
fi

is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}"; do
  is_installed "$p" || missing+=("$p")
done
command -v npm >/dev/null || missing+=("${node_packages[@]}")
sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# A new machine's automatic updates often hold dpkg's lock in its first minutes: wait.
apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600)
if ((${#missing[@]})); then
  say "Installing Debian packages: ${missing[*]}"
  if lslocks -n -o PATH 2>/dev/null | grep -qE '^/var/lib/(dpkg/lock|apt/lists/lock)'; then
    say "Waiting (up to 10 minutes) for another package manager to finish"
  fi
  "${apt_get[@]}" update -q
  DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -q "${missing[@]}"
fi

# Spell checking uses the dictionary of each language of the user's locale, read as the
# program reads it (LANGUAGE's list, else LANG; en_US for none). Debian names a dictionary's
# package hunspell-<language>-<country> or hunspell-<language>.
locale_languages() {
  local entry language found=0
  local IFS=:
  for entry in ${LANGUAGE:-}; do
    language=${entry%%[.@]*}
    [[ -n $language && $language != C && $language != POSIX ]] && { echo "$language"; found=1; }
  done
  ((found)) && return
  language=${LANG:-}
  language=${language%%[.@]*}
  if [[ -n $language && $language != C && $language != POSIX ]]; then echo "$language"; else echo en_US; fi
}
dictionary_packages() {  # language: its candidate packages, the closest first
  local name=${1,,}
  name=${name//_/-}
  echo "hunspell-$name"
  [[ $name == *-* ]] && echo "hunspell-${name%%-*}"
  return 0
}
install_locale_dictionaries() {
  local language candidate attempt wanted=() updated=0 languages
  languages=$(locale_languages | sort -u)
  for language in $languages; do
    # "en" beside "en_GB" is checked with en_GB's dictionary.
    [[ $language != *_* ]] && grep -q "^${language}_" <<<"$languages" && continue
    local chosen=""
    for candidate in $(dictionary_packages "$language"); do
      if is_installed "$candidate"; then chosen=installed; break; fi
    done
    [ -n "$chosen" ] && continue
    for attempt in 1 2; do
      for candidate in $(dictionary_packages "$language"); do
        if apt-cache show "$candidate" >/dev/null 2>&1; then chosen=$candidate; break 2; fi
      done
      # A machine whose package lists were never read knows no package yet; one that has
      # them is not asked again on every run for a language Debian has no dictionary for.
      if ((attempt == 1 && ! updated)) && ! compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
        "${apt_get[@]}" update -q >/dev/null
        updated=1
      fi
    done
    if [ -n "$chosen" ]; then
      wanted+=("$chosen")
    else
      echo "No Debian dictionary for $language (looked for: $(dictionary_packages "$language" | tr '\n' ' '| sed 's/ $//'));" \
           "Quillion checks no spelling in it until one is installed (apt-cache search hunspell lists them)." >&2
    fi
  done
  if ((${#wanted[@]})); then
    say "Installing the spelling dictionaries of your locale: ${wanted[*]}"
    DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -q "${wanted[@]}"
  fi
}
install_locale_dictionaries

node_major_minor=$(node -p 'process.versions.node.split(".").slice(0, 2).join(" ")')
read -r node_major node_minor <<<"$node_major_minor"
if ((node_major < 20 || (node_major == 20 && node_minor < 19))); then
  echo "Node.js $(node --version) is too old for the page's build, which needs 20.19 or newer:" \
       "install a newer Node.js, then run this again." >&2
  exit 1
fi

if [ ! -d "$root/ui/node_modules" ] || [ "$root/ui/package-lock.json" -nt "$root/ui/node_modules/.package-lock.json" ]; then
  say "Installing the page's npm packages"
  (cd "$root/ui" && npm ci --no-audit --no-fund)
fi
((build)) || exit 0

# The tests are built with --tests; a first build without it leaves them out, so it needs none
# of their packages. A build that has its tests keeps them.
configure=(cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if ((tests)); then
  configure+=(-DBUILD_TESTING=ON)
elif [ ! -f "$root/build/CMakeCache.txt" ]; then
  configure+=(-DBUILD_TESTING=OFF)
fi
say "Building (the page is rebuilt when its sources changed)"
"${configure[@]}" >/dev/null
cmake --build "$root/build" -j"$(nproc)"
