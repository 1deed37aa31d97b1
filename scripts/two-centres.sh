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
if [ ! -d "$a" ]; then
  mkdir -p "$a" "$b"
  cp -r "$root"/data/demo/. "$a"/
  cp -r "$root"/data/demo/. "$b"/
  # Centre 200: its own route and indexes (six digits from 100 to 200), and
  # its trunk direction names centre 100 as the one it reaches.
  six='s/(^|[^0-9])100([0-9]{3})([^0-9]|$)/\1200\2\3/g'
  LC_ALL=C sed -E -e 's/^100 001 /200 001 /' -e "$six" -e "$six" \
      -e 's/^I200(\r?)$/I@100\1/' -e '/^I300\r?$/d' -e 's/^I100 /I200 /' -e 's/^I@100/I100/' \
      "$root"/data/demo/NAPR.CFG >"$b"/NAPR.CFG
  # Both route what a trunk brings by its index: the routing switch (the
  # first value of the parameter file) off, which in the demo sends it to
  # a regional centre's direction 895.
  sed -i '2s/^1/0/' "$a"/PARAM.CFG "$b"/PARAM.CFG
  # Centre 100's trunk channels call centre 200's; centre 200 listens on 7100+.
  cat >>"$a"/zuv.ini <<'EOF'

; The trunk to centre 200: lines 4 and 5 call out to its board emulator.
[emulator.3F8]
connect.4 = 127.0.0.1:7104
connect.5 = 127.0.0.1:7105
EOF
  sed -i 's/^port_base = 7000/port_base = 7100/' "$b"/zuv.ini
  cat >>"$b"/zuv.ini <<'EOF'

; The trunk to centre 100: its lines 4 and 5 pass the codes as they are.
[emulator.3F8]
far.4 = raw
far.5 = raw
EOF
fi
tmux kill-session -t "$session" 2>/dev/null || true
tmux new-session -d -s "$session" -n 200 -x 80 -y 25 \
  "cd '$b' && ZUV_DRIVES_D='$root/data' '$root'/build/release/src/zuv"
tmux new-window -t "$session" -n 100 "cd '$a' && ZUV_DRIVES_D='$root/data' '$root'/build/release/src/zuv"
echo "Both centres run in tmux session $session (windows 100 and 200): tmux attach -t $session"
