#!/usr/bin/env bash
# A main and its reserve on one machine, on the demo configuration, each in
# a run directory of its own under run/standby (or $ZUV_RUN_DIR), sharing
# the demo's two boards through the board emulator program. Three terminals:
#
#   scripts/standby.sh boards [--port-base P]   the two boards (tools/vobemu); Ctrl-C ends them
#   scripts/standby.sh main                     the main (zuv -N)
#   scripts/standby.sh reserve                  the reserve (zuv -N -RZZ: drive Z is the main's directory)
#
# The run directories are laid out from data/demo the first time (a reserve
# line is added to the directions, the reserve's drive table marks Z as a
# network drive); later runs keep what is there. The far ends of the lines
# listen on 127.0.0.1 for nc, line n on P + n: the boards' settings file
# (emulator.ini in the run directory) is written the first time with
# P = 7000, or anew when --port-base is given; otherwise it is kept as it
# stands, so a port changed there stays changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
usage() { echo "usage: $0 boards [--port-base P] | main | reserve" >&2; exit 2; }
what=${1:-} port_base=
case "$what" in boards|main|reserve) ;; *) usage ;; esac
shift
if [ "$what" = boards ] && [ "${1:-}" = --port-base ]; then
  port_base=${2:-}
  [[ $port_base =~ ^[0-9]+$ ]] && ((port_base >= 1024 && port_base <= 65000)) || {
    echo "$0: --port-base takes a first port from 1024 to 65000" >&2
    exit 2
  }
  shift 2
fi
[ $# -eq 0 ] || usage
scripts/build-release.sh
run=${ZUV_RUN_DIR:-$root/run/standby}
mkdir -p "$run"

# One directory of a centre; $2 = 1 for the reserve.
lay_out() {
  local dir=$1 reserve=$2
  [ -f "$dir/CONF_ZUV" ] && return 0
  mkdir -p "$dir"
  cp -rn "$root"/data/demo/. "$dir"/
  # The reserve line: line 15 of the first board, a direction of its own.
  printf 'N030 NOP ZUV_T  RSV 100030 M 000 000 (11100) 0 RESERVE\r\nL015/050 001 0 B 00000000000000000 0 0 00 00 0\r\nE;\r\n' \
    >>"$dir/NAPR.CFG"
  if [ "$reserve" = 1 ]; then
    # The drive table: drive Z, a fixed disk on the network.
    awk '{ line = $0; sub(/\r$/, "", line) }
         !d && line == "CD" { print "CDZ\r"; d = 1; n = 1; next }
         n == 1 && line == "11" { print "112\r"; n = 0; next } { print }' "$dir/PARAM.CFG" >"$dir/PARAM.tmp"
    mv "$dir/PARAM.tmp" "$dir/PARAM.CFG"
  fi
  {
    echo "[drives]"
    echo "C = ."
    echo "D = $root/data"
    [ "$reserve" = 1 ] && echo "Z = $run/main"
    echo "[port.3F8]"
    echo "link = unix:$run/board3F8.sock"
    echo "[port.2F8]"
    echo "link = unix:$run/board2F8.sock"
  } >"$dir/zuv.ini"
}

case "$what" in
  boards)
    if [ -n "$port_base" ] || [ ! -f "$run/emulator.ini" ]; then
      p=${port_base:-7000}
      printf '[emulator]\nport_base = %d\n[emulator.2F8]\nport_base = %d\n' "$p" $((p + 16)) >"$run/emulator.ini"
    fi
    echo "Far ends: line n on port $(sed -n 's/^port_base = //p' "$run/emulator.ini" | head -n 1) + n (settings: $run/emulator.ini)"
    "$root"/build/release/tools/vobemu "unix:$run/board3F8.sock" -c 16 -i 3F8 -s "$run/emulator.ini" &
    first=$!
    trap 'kill $first 2>/dev/null' EXIT
    "$root"/build/release/tools/vobemu "unix:$run/board2F8.sock" -c 8 -i 2F8 -s "$run/emulator.ini"
    ;;
  main)
    lay_out "$run/main" 0
    cd "$run/main"
    echo $$ >zuv.pid
    exec "$root"/build/release/src/zuv -N
    ;;
  reserve)
    lay_out "$run/main" 0
    lay_out "$run/reserve" 1
    cd "$run/reserve"
    echo $$ >zuv.pid
    exec "$root"/build/release/src/zuv -N -RZZ
    ;;
esac
