#!/bin/sh
# check_layers.sh [ROOT]: checks that every source file of a layer folder
# includes only headers of its own folder and of the layers below it.  The
# layers are the "```layers" block of ROOT/CONTRIBUTING.md, bottom to top, one
# layer a line.  Prints one line per include that breaks the order
# (FILE:LINE: ...) and exits 1 when there is one, 0 otherwise.
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
[ -f CONTRIBUTING.md ] || { echo "check_layers: no CONTRIBUTING.md in $root"; exit 2; }

# "folder level" pairs, level 1 at the bottom.
levels=$(awk '
  /^```layers[ \t]*$/ { inside = 1; next }
  inside && /^```/ { exit }
  inside {
    sub(/#.*/, "")
    if (NF == 0) next
    ++level
    for (i = 1; i <= NF; ++i) print $i, level
  }' CONTRIBUTING.md)
[ -n "$levels" ] || { echo "check_layers: CONTRIBUTING.md has no layers block"; exit 2; }

folders=$(echo "$levels" | awk '{ print $1 }')
files=
for f in $folders; do
  [ -d "$f" ] && files="$files $(find "$f" -name '*.h' -o -name '*.cpp' | sort)"
done
[ -n "$files" ] || exit 0

# shellcheck disable=SC2086
echo "$levels" | awk '
  FNR == NR { level[$1] = $2; next }
  FNR == 1 { split(FILENAME, part, "/"); own = part[1] }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*/, "", target)
    if (index(target, "/") == 0) next
    split(target, part, "/")
    to = part[1]
    if (to == own) next
    if (!(to in level)) {
      if (to == "tests" || to == "bench") {
        printf "%s:%d: includes %s, which is not part of the program\n", FILENAME, FNR, target
        bad = 1
      }
      next
    }
    if (level[to] > level[own]) {
      printf "%s:%d: includes %s from a layer above %s/\n", FILENAME, FNR, target, own
      bad = 1
    } else if (level[to] == level[own]) {
      printf "%s:%d: includes %s from %s/, beside %s/ in the same layer\n", FILENAME, FNR, target, to, own
      bad = 1
    }
  }
  END { exit bad }' - $files
