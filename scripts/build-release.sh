#!/usr/bin/env bash
# Builds the centre in release, installing what is missing first: the one
# build the demo scripts share. A failed build shows the end of its log and
# says where the whole log is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
echo "Building the centre (release)..."
if ! cmake --build --preset release >build/release/build.log 2>&1; then
  tail -40 build/release/build.log
  echo "The build failed; the whole log is in build/release/build.log" >&2
  exit 1
fi
