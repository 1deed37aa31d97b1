#!/usr/bin/env bash
# Lays out the data directories of two centres joined by a LAN link instead
# of their trunk, for scripts/two-centres.sh --lan and the LAN test of the
# standby room:
#
#   scripts/lay-out-two-centres-lan.sh DIR [BASE_A BASE_B]
#
# The layout of lay-out-two-centres.sh, then in each centre: the trunk
# direction 012 loses its lines and its routes; lines 4 and 5 become the
# LAN link, direction 018 (LNO, line 4) sending to the other centre and
# direction 019 (LNI, line 5) receiving from it. Centre 100 is the network
# driver's node ZUV100 on UDP port BASE_A + 40, centre 200 the node ZUV200
# on BASE_B + 40; each names the other as its remote node. A line's sector
# pairs it with its partner: 100's sending line and 200's receiving line
# are sector 1, 200's sending line and 100's receiving line sector 2. Start
# both with -ND (a centre on the LAN through its network driver).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
run=$1 base_a=${2:-7000} base_b=${3:-7100}
"$root"/scripts/lay-out-two-centres.sh "$run" "$base_a" "$base_b"
lan() {  # dir own other route sect_out sect_in udp_own udp_other
  local dir=$1 own=$2 other=$3 route=$4 so=$5 si=$6
  local s='S0 00 000000 00 000000 0 0 0 0 07 10 10 090 0 0 0 0 0 0 0 0 0 0 0 05 02 58 0 2000 0000 1000 05000 0'
  # The trunk's lines and routes go; the LAN directions follow it.
  LC_ALL=C sed -i -E -e '/^L00[45]\/050 /d' -e '/^N012 /,/^E;/{/^I[0-9]/d}' "$dir"/NAPR.CFG
  LC_ALL=C awk -v own="$own" -v other="$other" -v route="$route" -v so="$so" -v si="$si" -v s="$s" '
    { print }
    /^E;/ && after012 {
      printf "N018 LAN ZUV_T  LNO %s M 000 000 (11100) 0 %s\r\n%s\r\n\x96100 1 10\r\n", own, other, s
      printf "L004/050 %03d 0 B 00000000000000000 1 0 00 00 0 \r\nI%s\r\nE;\r\n", so, route
      printf "N019 LAN ZUV_T  LNI %s M 000 000 (11100) 0 %s\r\n%s\r\n\x96100 1 10\r\n", own, other, s
      printf "L005/050 %03d 0 B 00000000000000000 1 0 00 00 0 \r\nE;\r\n", si
      after012 = 0
    }
    /^N012 / { after012 = 1 }' "$dir"/NAPR.CFG >"$dir"/NAPR.CFG.new
  mv "$dir"/NAPR.CFG.new "$dir"/NAPR.CFG
  # No calls between the boards: the link goes through the network driver.
  sed -i -E '/^connect\.[45] = /d; /^far\.[45] = raw/d' "$dir"/zuv.ini
  printf '\n; The LAN link to centre %s through the network driver (-ND).\n[lan]\nlocal1 = %s 127.0.0.1:%d\nnode1 = %s 127.0.0.1:%d\n' \
    "${other#ZUV}" "$own" "$7" "$other" "$8" >>"$dir"/zuv.ini
}
lan "$run/100" ZUV100 ZUV200 200 1 2 $((base_a + 40)) $((base_b + 40))
lan "$run/200" ZUV200 ZUV100 100 2 1 $((base_b + 40)) $((base_a + 40))
