#!/usr/bin/env bash
# Sets up what building and testing Quillion needs (Debian packages, the page's npm packages,
# the build with its tests; only what is missing or changed), then runs every test: C++
# (core, bridge), the real window, the end-to-end journeys through the real program, the
# page's unit and component tests, the page in a real browser, and the quick bench. Window
# screenshots land in build/test-artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" --tests
exec "$root/scripts/run-tests.sh"
