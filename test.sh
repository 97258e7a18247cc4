#!/usr/bin/env bash
# Sets everything up (Debian packages, the page's npm packages, the build; only what is
# missing or changed), then runs every test: C++ (core, bridge), the real window, the
# end-to-end journeys through the real program, the page's unit and component tests, and
# the page in a real browser. Window screenshots land in build/test-artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
exec "$root/scripts/run-tests.sh"
