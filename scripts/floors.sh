#!/usr/bin/env bash
# The floors of the house: src/platform/ includes only itself, src/kernel/
# only itself and the platform. Fails (status 1), naming each file and
# header, when a file there includes a header of a floor above. Run by the
# test command (CTest tests Floors.*). Checks the repository's src/, or the
# src/ under the directory given.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

bad=0
check() {  # floor directory, allowed top-level folders of quoted includes
  local floor=$1; shift
  local allowed=" $* "
  while IFS= read -r hit; do
    file=${hit%%:*}
    header=$(sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$hit")
    top=${header%%/*}
    if [[ "$header" != */* || "$allowed" != *" $top "* ]]; then
      echo "$file includes \"$header\": $floor/ may include only ${*}" >&2
      bad=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "src/$floor" || true)
}

check platform platform
check kernel kernel platform
exit $bad
