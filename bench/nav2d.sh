#!/usr/bin/env bash
# Times the 2D navigation writer and the duplicate interpolation on a 2D line of TRACES traces
# of SAMPLES samples (default 1000000 x 50, about 420 MB), beside baselines:
#   Write navigation (a UKOOA file of RECORDS records in 10 lines read first, then X and Y of
#   every trace) and Duplicate/zero interpolation (two passes over the shotpoint word, the output
#   word of every trace written) beside segyio reading the shotpoint word of every trace;
#   Read navigation of the RECORDS-record file beside "sort -f" of the same file.
# Each case runs RUNS times as pairs, ours and the baseline one after the other (in alternating
# order), as the machine's load changes from second to second; the ratio is the median of the
# pairs' baseline time / our time (above 1: faster than the baseline).
#
#   bash bench/nav2d.sh [TRACES SAMPLES RECORDS]
#
# Set TREVMAR_BUILD_DIR, BENCH_DIR (scratch folder) and RUNS (default 7) as for run.sh.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
traces="${1:-1000000}" samples="${2:-50}" records="${3:-100000}"
runs="${RUNS:-7}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-nav2d-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_nav2d_bench"
# shellcheck source=bench/common.sh
source "$here/bench/common.sh"
cmake --build "$build" -j2 --target trevmar_nav2d_bench > /dev/null

seconds() {  # wall time of "$@"; a failure ends the script
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

paired() {  # name count baseline-name "our command" "baseline command"
  local name="$1" count="$2" what="$3" ours_cmd="$4" base_cmd="$5"
  local ours=() base=() ratios=() o b
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      o=$(eval "seconds $ours_cmd"); b=$(eval "seconds $base_cmd")
    else
      b=$(eval "seconds $base_cmd"); o=$(eval "seconds $ours_cmd")
    fi
    ours+=("$o"); base+=("$b"); ratios+=("$(echo "$b / $o" | bc -l)")
  done
  awk -v name="$name" -v n="$count" -v o="$(median_of "${ours[@]}")" -v what="$what" \
      -v b="$(median_of "${base[@]}")" -v r="$(median_of "${ratios[@]}")" 'BEGIN {
    printf "%-28s %7.3f s %10.0f /s | %-14s %7.3f s %10.0f /s | paired ratio %.2f\n",
           name, o, n / o, what, b, n / b, r }'
}

line="$scratch/line2d.sgy" nav="$scratch/survey.nav"
[ -f "$line" ] || "$bench" make "$line" "$traces" "$samples"
[ -f "$nav" ] || "$bench" make-nav "$nav" "$records" 10
cat "$line" "$nav" > /dev/null
echo "line: $traces traces x $samples samples, $(( $(stat -c %s "$line") / 1048576 )) MB;" \
     "navigation: $records records; $runs paired runs, medians"

segyio="/usr/bin/python3 $here/bench/segyio_word.py $line 17"
paired "write navigation 2D" "$traces" "segyio word" "$bench write-nav $line $nav" "$segyio"
paired "duplicate interpolation" "$traces" "segyio word" "$bench duplicates $line" "$segyio"
paired "read navigation" "$records" "sort -f" "$bench read-nav $nav" "sort -f $nav"

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
