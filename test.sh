#!/usr/bin/env bash
# Sets everything up, then runs every test: C++ (core, bridge, real window), the page's
# unit and component tests, and the page in a real browser.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
exec "$root/scripts/run-tests.sh"
