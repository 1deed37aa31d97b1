#!/usr/bin/env bash
# Lays out the data directories of two centres joined by their trunks, for
# scripts/two-centres.sh and the two-centre test (tests/trunk/):
#
#   scripts/lay-out-two-centres.sh DIR [BASE_A BASE_B [TRUNKS]]
#
# DIR/100 is the demo centre (100), DIR/200 the same configuration with its
# own route and indexes (six digits from 100 to 200) and its trunk
# direction 012 naming centre 100 as the one it reaches. The far ends of
# centre 100's lines listen from BASE_A (default 7000), centre 200's from
# BASE_B (default 7100); the trunk lines 4 and 5 of centre 100's first
# board call out to the same channels of centre 200's, which pass the codes
# as they are. With TRUNKS (3 to 128; the benchmark's 64) the trunk
# direction has that many lines instead, on a third board of each centre
# (lines 24 and on, port 3E8, sectors from 1), joined channel to channel.
# Both route what a trunk brings by its destination index: the
# routing switch (the first value of the parameter file) is off, since on
# it sends every telegram a trunk brings to the regional direction 895.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
run=$1 base_a=${2:-7000} base_b=${3:-7100} trunks=${4:-2}
a=$run/100 b=$run/200
mkdir -p "$a" "$b"
cp -r "$root"/data/demo/. "$a"/
cp -r "$root"/data/demo/. "$b"/
six='s/(^|[^0-9])100([0-9]{3})([^0-9]|$)/\1200\2\3/g'
LC_ALL=C sed -E -e 's/^100 001 /200 001 /' -e "$six" -e "$six" \
    -e 's/^(N023 .* KMG )200023( .* )200(\r?)$/\1100023\2100\3/' \
    -e 's/^I200(\r?)$/I@100\1/' -e '/^I300\r?$/d' -e 's/^I100 /I200 /' -e 's/^I@100/I100/' \
    "$root"/data/demo/NAPR.CFG >"$b"/NAPR.CFG
LC_ALL=C sed -i -E 's/^100(\r?)$/200\1/' "$b"/AT.CFG  # the exchange's own route
sed -i '2s/^1/0/' "$a"/PARAM.CFG "$b"/PARAM.CFG
sed -i "s/^port_base = 7000/port_base = $base_a/" "$a"/zuv.ini
sed -i "s/^port_base = 7000/port_base = $base_b/" "$b"/zuv.ini
cat >>"$a"/zuv.ini <<EOT

; The trunk to centre 200: lines 4 and 5 call out to its board emulator;
; so does line 11, the circuit exchange's trunk to centre 200's exchange.
[emulator.3F8]
connect.4 = 127.0.0.1:$((base_b + 4))
connect.5 = 127.0.0.1:$((base_b + 5))
connect.11 = 127.0.0.1:$((base_b + 11))
EOT
cat >>"$b"/zuv.ini <<'EOT'

; The trunk to centre 100: its lines 4 and 5 pass the codes as they are,
; and so does line 11, its circuit exchange's trunk.
[emulator.3F8]
far.4 = raw
far.5 = raw
far.11 = raw
EOT
if [ "$trunks" -gt 2 ]; then
  for c in "$a" "$b"; do
    printf 'M board2 009600   8    1    N    1 3E8    05  %03d  000 0000\r\n' "$trunks" >>"$c"/CONFRS.CFG
    printf '02 T ZUV\r\n' >>"$c"/HARD.CFG
    lines=$(for ((k = 0; k < trunks; k++)); do
      printf 'L%03d/050 %03d 0 B 11111000000000000 1 0 00 00 0 \\r\\n' $((24 + k)) $((k + 1))
    done)
    # The trunk direction's two lines give way to the third board's.
    LC_ALL=C sed -i -e '/^L004\/050 /d' -e "s|^L005/050 .*|${lines%\\r\\n}\r|" "$c"/NAPR.CFG
  done
  {
    printf '\n[emulator.3E8]\n'
    for ((k = 0; k < trunks; k++)); do printf 'connect.%d = 127.0.0.1:%d\n' $k $((base_b + 24 + k)); done
  } >>"$a"/zuv.ini
  {
    printf '\n[emulator.3E8]\n'
    for ((k = 0; k < trunks; k++)); do printf 'far.%d = raw\n' $k; done
  } >>"$b"/zuv.ini
fi
