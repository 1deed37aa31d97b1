#!/usr/bin/env bash
# Builds the release build and runs the centre on the demo configuration.
# The demo centre lives in a run directory of its own (default run/demo; set
# ZUV_RUN_DIR to choose another); it is laid out from data/ the first time, so
# the repository's own data is never written.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
run=${ZUV_RUN_DIR:-$root/run/demo}
mkdir -p "$run"
# The demo configuration is copied only where the run directory lacks it, so
# the operator's changes and the stored telegrams survive; the shipped texts
# are always refreshed.
cp -rn "$root"/data/demo/. "$run"/
cp "$root"/data/ZUV_MSG "$root"/data/ZUV_FRM "$run"/
if [ -d "$root"/data/help ]; then mkdir -p "$run"/HELP && cp -r "$root"/data/help/. "$run"/HELP/; fi
if [ -d "$root"/data/firmware ]; then mkdir -p "$run"/FIRMWARE && cp -r "$root"/data/firmware/. "$run"/FIRMWARE/; fi
cd "$run"
exec "$root"/build/release/src/zuv "$@"
