#!/usr/bin/env bash
# Sets up what building and running Quillion needs (Debian packages, the page's npm packages,
# the build; only what is missing or changed, and no test tools), then starts Quillion on the
# Markdown file given, if any. A Markdown file named here that does not exist yet is created
# empty, so there is something to edit.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
say() { printf '\033[1m==> %s\033[0m\n' "$*"; }

"$root/scripts/setup.sh"
for arg in "$@"; do
  case "${arg,,}" in
    -*) ;;
    *.md | *.markdown | *.mdown | *.mkd)
      if [ ! -e "$arg" ]; then
        say "Creating $arg (empty) to edit"
        mkdir -p "$(dirname "$arg")" && : >"$arg"
      fi
      break ;;
  esac
done
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: run this from a graphical session (or under xvfb-run to try it headless)." >&2
  exit 1
fi
say "Starting Quillion${1:+ on $*}"
exec "$root/build/quillion" "$@"
