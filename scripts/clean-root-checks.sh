#!/bin/sh
# Run inside the clean root by scripts/test-package.sh: <package.deb> <version>. With a
# display (scripts/test-debian13.sh runs it under Xvfb), the installed program also opens a
# file handed to xdg-open.
set -eu
deb=$1 version=$2
fail() { echo "FAILED: $*" >&2; exit 1; }
files() {
  find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /var/log -o -path /var/cache \
    -o -path /var/lib/dpkg -o -path /var/lib/apt \) -prune -o -print | sort
}

files >/tmp/before
touch /tmp/stamp
# Offline: every dependency is in the root already, so apt has nothing to fetch.
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/tmp/install.log ||
  { cat /tmp/install.log; fail "the package does not install"; }

default=$(xdg-mime query default text/markdown)
echo "xdg-mime query default text/markdown: $default"
[ "$default" = app.quillion.Quillion.desktop ] || fail "Quillion is not the default for text/markdown"

printed=$(quillion --version)
echo "quillion --version: $printed"
case "$printed" in "Quillion $version (WebKitGTK "[0-9]*")") ;; *) fail "unexpected --version" ;; esac

if [ -n "${DISPLAY:-}" ]; then
  mkdir -p /tmp/opening && printf '# Opened by xdg-open\n' >/tmp/opening/opened.md
  # As in a GNOME session: xdg-open hands the file to gio, which knows a Markdown file by
  # its name, as the desktop does (outside a desktop, xdg-open asks file(1), which says text).
  HOME=/tmp/opening XDG_RUNTIME_DIR=/tmp/opening XDG_CURRENT_DESKTOP=GNOME xdg-open /tmp/opening/opened.md &
  # The title is "Quillion" until the page names the document in it ("opened.md — Quillion").
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quillion$' | head -n 1)
  [ -n "$window" ] || fail "xdg-open started no Quillion window in a minute"
  pid=$(xdotool getwindowpid "$window")
  arguments=$(tr '\0' ' ' </proc/"$pid"/cmdline)
  echo "xdg-open /tmp/opening/opened.md: a Quillion window, started as: $arguments"
  case "$arguments" in *" /tmp/opening/opened.md "*) ;; *) fail "Quillion was not handed the file" ;; esac
  kill "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
fi

man --warnings quillion 2>/tmp/man.err | grep -q 'quillion - open, preview and edit Markdown files' ||
  fail "man quillion does not render its NAME"
[ ! -s /tmp/man.err ] || { cat /tmp/man.err; fail "man quillion warns"; }
echo "man quillion: renders, $(man quillion 2>/dev/null | wc -l) lines, no warnings"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -q quillion >/tmp/purge.log ||
  { cat /tmp/purge.log; fail "the package does not purge"; }
dpkg-query -W quillion 2>/dev/null && fail "dpkg still knows quillion after the purge"
files >/tmp/after
# The caches dpkg's triggers rewrite may appear; what they hold is checked below.
left=$(diff /tmp/before /tmp/after | sed -n 's/^> //p' |
  grep -vxE '/usr/share/applications/mimeinfo.cache|/usr/share/icons/hicolor/icon-theme.cache' || true)
[ -z "$left" ] || fail "the purge left behind: $left"
# man-db's index (whatis) keeps a removed page's line until its daily job; man finds no page.
page=$(man -w quillion 2>/dev/null) && fail "man still finds $page after the purge"
written=$(find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /var/log -o -path /var/lib/dpkg \
  -o -path /var/cache/apt -o -path /var/lib/apt -o -path /var/cache/man \) -prune -o -type f -newer /tmp/stamp -print)
for file in $written; do
  ! grep -qi quillion "$file" || fail "$file still names Quillion after the purge"
done
echo "purge: no file of Quillion left, no cache naming it"
