#!/usr/bin/env bash
# Builds the release build and runs the centre on the demo configuration.
# The demo centre lives in a run directory of its own (default run/demo; set
# ZUV_RUN_DIR to choose another); it is laid out from data/ the first time, so
# the repository's own data is never written.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/build-release.sh
run=${ZUV_RUN_DIR:-$root/run/demo}
mkdir -p "$run"
# The demo configuration is copied only where the run directory lacks it, so
# the operator's changes and the stored telegrams survive. The shipped texts,
# help and firmware are read where they stand: drive D is the repository's
# data/ directory (the centre only reads from it).
cp -rn "$root"/data/demo/. "$run"/
export ZUV_DRIVES_D="$root/data"
cd "$run"
exec "$root"/build/release/src/zuv "$@"
