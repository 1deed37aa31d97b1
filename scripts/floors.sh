#!/usr/bin/env bash
# The floors of the house. docs/road.md's `| floor | rooms |` table places
# every room of src/: data row i, counted from the top, is floor i, and each
# `src/<room>/` in backticks in it puts that room on the floor. A file of
# src/ (src/main.cpp, the program itself, aside) may include its own floor
# and the floors below it.
#
# Refused, one line each on stderr, with status 1: an include of a higher
# floor, a file of a room the table does not place, an include of a folder
# the table does not place. A table that is missing or places a room twice
# is an error (status 2). Run by the test command (CTest tests Floors.*).
# Checks the repository, or the tree under the directory given.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

[[ -f docs/road.md ]] || { echo "floors: no docs/road.md under $PWD" >&2; exit 2; }
[[ -d src ]] || { echo "floors: no src/ under $PWD" >&2; exit 2; }

# One stream for awk: the table's lines (T), every file of src/ (F), every
# quoted include with its file and line (I).
{
  sed 's/^/T /' docs/road.md
  find src -type f \( -name '*.h' -o -name '*.cpp' \) ! -path src/main.cpp | LC_ALL=C sort | sed 's/^/F /'
  grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src | grep -v '^src/main\.cpp:' \
    | LC_ALL=C sort -t: -k1,1 -k2,2n | sed 's/^/I /' || true
} | awk '
function room_of(path,   n, p) {       # path under src/, as "room/..."
  n = split(path, p, "/")
  return n > 1 ? p[1] : ""
}
function fail_table(msg) { print "floors: docs/road.md: " msg > "/dev/stderr"; bad_table = 1 }
{ kind = substr($0, 1, 1); line = substr($0, 3) }

kind == "T" {
  if (state == 0) {
    if (line ~ /^\|[ \t]*floor[ \t]*\|[ \t]*rooms[ \t]*\|[ \t]*$/) state = 1
    next
  }
  if (state == 1) { state = 2; next }          # the |---|---| row
  if (state == 2) {
    if (line !~ /^\|/) { state = 3; next }
    row++
    rest = line
    while (match(rest, /`src\/[a-z0-9_]+\/`/)) {
      r = substr(rest, RSTART + 5, RLENGTH - 7)
      rest = substr(rest, RSTART + RLENGTH)
      if (r in floor) fail_table("room " r "/ is placed on floor " floor[r] " and on floor " row)
      else floor[r] = row
    }
  }
  next
}

kind == "F" && !checked_table {
  checked_table = 1
  if (row == 0) fail_table("no | floor | rooms | table")
  if (bad_table) exit 2
}

kind == "F" {
  rel = substr(line, 5)
  r = room_of(rel)
  if (r == "") { print line ": not in a room of src/" > "/dev/stderr"; refused++; next }
  if (!(r in floor)) { print line ": room " r "/ has no floor in docs/road.md" > "/dev/stderr"; refused++ }
  next
}

kind == "I" {
  # src/<path>:<line>:#include "<header>"
  c = index(line, ":"); file = substr(line, 1, c - 1)
  r = room_of(substr(file, 5))
  if (r == "" || !(r in floor)) next         # refused as a file already
  h = line; sub(/^[^"]*"/, "", h); sub(/".*$/, "", h)
  if (index(h, "/") == 0) next               # beside the file: its own room
  hr = room_of(h)
  if (!(hr in floor)) {
    print file " includes \"" h "\": room " hr "/ has no floor in docs/road.md" > "/dev/stderr"
    refused++
  } else if (floor[hr] < floor[r]) {
    print file " includes \"" h "\": " r "/ (floor " floor[r] ") may not include " hr "/ (floor " floor[hr] ")" > "/dev/stderr"
    refused++
  }
  next
}

END {
  if (bad_table) exit 2
  if (!checked_table && row == 0) { print "floors: docs/road.md: no | floor | rooms | table" > "/dev/stderr"; exit 2 }
  if (refused) { print "floors: " refused " refused" > "/dev/stderr"; exit 1 }
}
'
