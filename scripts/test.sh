#!/usr/bin/env bash
# Builds the debug build (AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
extra=()
[ "${CI:-}" = "true" ] && extra+=(-DZUV_WERROR=ON)
cmake --preset debug "${extra[@]}" >/dev/null
cmake --build --preset debug
ctest --preset debug
