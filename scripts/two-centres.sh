#!/usr/bin/env bash
# Two centres on this machine joined by their trunks: centre 100 (the demo
# configuration) and centre 200 (the same configuration with its own
# indexes, its trunk direction 012 pointing back to centre 100). Each runs
# in a data directory of its own (run/two/100 and run/two/200, laid out the
# first time) and in a window of the tmux session "two-centres"; the trunk
# lines 4 and 5 of centre 100's first board call out to the same channels of
# centre 200's board emulator, so the two trunk processes talk to each other
# over the emulated channels.
#
#   scripts/two-centres.sh            # starts both (attach: tmux attach -t two-centres)
#   scripts/two-centres.sh stop       # ends both (Ctrl-C in each window does the same)
#
# Office 1 of centre 100 is `nc localhost 7002`, office 1 of centre 200
# `nc localhost 7102` (teleprinter far ends); a telegram typed at the first
# to index 200101 is delivered to the second.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
session=two-centres
if [ "${1:-}" = "stop" ]; then
  tmux kill-session -t "$session" 2>/dev/null || true
  exit 0
fi
scripts/build-release.sh
run=${ZUV_RUN_DIR:-$root/run/two}
a=$run/100 b=$run/200
[ -d "$a" ] || scripts/lay-out-two-centres.sh "$run"
tmux kill-session -t "$session" 2>/dev/null || true
tmux new-session -d -s "$session" -n 200 -x 80 -y 25 \
  "cd '$b' && ZUV_DRIVES_D='$root/data' '$root'/build/release/src/zuv"
tmux new-window -t "$session" -n 100 "cd '$a' && ZUV_DRIVES_D='$root/data' '$root'/build/release/src/zuv"
echo "Both centres run in tmux session $session (windows 100 and 200): tmux attach -t $session"
