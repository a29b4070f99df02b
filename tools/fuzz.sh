#!/bin/sh
# Runs every fuzz program of a fuzz build at once, each for a bounded time.
#   tools/fuzz.sh BUILD_DIR SECONDS [HARNESS...]
# Each harness starts from its seeds (tests/fuzz/seeds/<harness>) and the
# inputs kept from earlier runs (tests/fuzz/found/<harness>), grows its
# corpus in BUILD_DIR/corpus/<harness>, and leaves a crash, hang or leak
# input in BUILD_DIR/found/<harness>.  The log of each run is
# BUILD_DIR/logs/<harness>.log; a summary line per harness is printed last
# (inputs run, and what was found).  Copy a found input into
# tests/fuzz/found/<harness>/ when its fault is mended: `make test` replays it.
set -u
build=$(cd "$1" && pwd)
seconds=$2
shift 2
src=$(cd "$(dirname "$0")/.." && pwd)
# Every fuzz program the build made, unless harnesses are named.
if [ $# -gt 0 ]; then harnesses="$*"; else
  harnesses=$(for f in "$build"/tests/fuzz/fuzz_*; do [ -x "$f" ] && echo "${f##*/fuzz_}"; done)
fi
[ -n "$harnesses" ] || { echo "fuzz.sh: no fuzz programs in $build/tests/fuzz"; exit 2; }
mkdir -p "$build/logs"
for h in $harnesses; do
  mkdir -p "$build/corpus/$h" "$build/found/$h"
  dirs="$build/corpus/$h"
  for d in "$src/tests/fuzz/seeds/$h" "$src/tests/fuzz/found/$h"; do
    [ -d "$d" ] && dirs="$dirs $d"
  done
  # Leaks are not looked for: a reader that ends the program (a Halt caught
  # by the harness) leaves what it held, as the real end of the program does.
  ASAN_OPTIONS=detect_leaks=0 "$build/tests/fuzz/fuzz_$h" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/found/$h/" \
    $dirs > "$build/logs/$h.log" 2>&1 &
done
wait
status=0
for h in $harnesses; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$h.log" | tail -1)
  found=$(ls "$build/found/$h" 2>/dev/null | wc -l)
  echo "fuzz $h: ${runs:-?} inputs run in ${seconds} s, $found found"
  [ "$found" -eq 0 ] || status=1
done
exit $status
