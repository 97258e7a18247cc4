#!/usr/bin/env bash
# Sets everything up, then starts Quillion, opening the Markdown file given (if any).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
exec "$root/build/quillion" "$@"
