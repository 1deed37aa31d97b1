#!/usr/bin/env bash
# Two centres on this machine joined by their trunks: centre 100 (the demo
# configuration) and centre 200 (the same configuration with its own
# indexes, its trunk direction 012 pointing back to centre 100). Each runs
# in a data directory of its own (run/two/100 and run/two/200, or under
# $ZUV_RUN_DIR, laid out the first time) and in a window of a tmux session;
# the trunk lines 4 and 5 of centre 100's first board call out to the same
# channels of centre 200's board emulator, so the two trunk processes talk
# to each other over the emulated channels. With --lan the two are joined
# by a LAN link instead (run/two-lan, scripts/lay-out-two-centres-lan.sh):
# lines 4 and 5 send and receive packets through the network driver on
# UDP ports A + 40 and B + 40, and both centres start with -ND.
#
#   scripts/two-centres.sh [--lan] [--ports A,B] [--session NAME]  # starts both
#   scripts/two-centres.sh [--session NAME] stop                   # ends both
#
# --ports: the first far-end port of each centre (default 7000,7100: line n
# of centre 100 listens on A + n, of centre 200 on B + n); given on a layout
# that exists, it moves that layout's ports. --session: the tmux session
# (default two-centres; attach with tmux attach -t NAME). Office 1 of each
# centre is line 2 (nc localhost A+2, nc localhost B+2); a telegram typed
# at the first to index 200101 is delivered to the second.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
session=two-centres ports= stop= lan=
while [ $# -gt 0 ]; do
  case "$1" in
    --lan) lan=1; shift ;;
    --ports) ports=${2:?--ports needs A,B}; shift 2 ;;
    --session) session=${2:?--session needs a name}; shift 2 ;;
    stop) stop=1; shift ;;
    *) echo "usage: $0 [--lan] [--ports A,B] [--session NAME] [stop]" >&2; exit 2 ;;
  esac
done
if [ -n "$stop" ]; then
  tmux kill-session -t "$session" 2>/dev/null || true
  exit 0
fi
base_a=7000 base_b=7100
if [ -n "$ports" ]; then
  if ! [[ $ports =~ ^([0-9]+),([0-9]+)$ ]] || ((BASH_REMATCH[1] < 1024 || BASH_REMATCH[2] < 1024 ||
      BASH_REMATCH[1] > 65000 || BASH_REMATCH[2] > 65000)); then
    echo "$0: --ports takes two first ports from 1024 to 65000, such as 7000,7100" >&2
    exit 2
  fi
  base_a=${BASH_REMATCH[1]} base_b=${BASH_REMATCH[2]}
fi
scripts/build-release.sh
run=${ZUV_RUN_DIR:-$root/run/two${lan:+-lan}}
a=$run/100 b=$run/200
port_of() { sed -n 's/^port_base = //p' "$1/zuv.ini" | head -n 1; }
args=
if [ -n "$lan" ]; then
  args=-ND
  if [ -d "$a" ] && [ -n "$ports" ]; then
    echo "$0: --ports does not move a LAN layout; remove $run to lay it out on new ports" >&2
    exit 2
  fi
  [ -d "$a" ] || scripts/lay-out-two-centres-lan.sh "$run" "$base_a" "$base_b"
  base_a=$(port_of "$a") base_b=$(port_of "$b")
elif [ ! -d "$a" ]; then
  scripts/lay-out-two-centres.sh "$run" "$base_a" "$base_b"
elif [ -n "$ports" ]; then
  # Move the existing layout's far ends; centre 100's calls follow centre 200's ports.
  old_b=$(port_of "$b")
  for dir in "$a" "$b"; do
    base=$base_a; [ "$dir" = "$b" ] && base=$base_b
    awk -v base="$base" -v shift_by="$((base_b - old_b))" '
      /^port_base = / && !done { print "port_base = " base; done = 1; next }
      /^connect\.[0-9]+ = 127\.0\.0\.1:[0-9]+$/ { split($0, p, ":"); print p[1] ":" p[2] + shift_by; next }
      { print }' "$dir/zuv.ini" >"$dir/zuv.ini.new"
    mv "$dir/zuv.ini.new" "$dir/zuv.ini"
  done
else
  base_a=$(port_of "$a") base_b=$(port_of "$b")
fi
tmux kill-session -t "$session" 2>/dev/null || true
tmux new-session -d -s "$session" -n 200 -x 80 -y 25 \
  "cd '$b' && ZUV_DRIVES_D='$root/data' '$root'/build/release/src/zuv $args"
tmux new-window -t "$session" -n 100 "cd '$a' && ZUV_DRIVES_D='$root/data' '$root'/build/release/src/zuv $args"
echo "Both centres run in tmux session $session (windows 100 and 200): tmux attach -t $session"
echo "Office 1 of centre 100: nc localhost $((base_a + 2)); office 1 of centre 200: nc localhost $((base_b + 2))"
