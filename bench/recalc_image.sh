#!/usr/bin/env bash
# Times the header recalculation beside segyio reading the same word, and the picture export of
# a large file beside cat of the same bytes. Runs are paired (the baseline, then the tool, over
# and over) and the median of the per-pair ratios is reported, as the machine's load changes
# between runs. Goals: recalculation at least as fast as segyio reading the word (ratio <= 1);
# the picture, which reads every trace once for its statistics, within 3 x cat. The time of the
# statistics pass alone is shown too.
#
#   bash bench/recalc_image.sh [TRACES] [MEGABYTES]   (defaults 1000000 and 1024)
#
# Set TREVMAR_BUILD_DIR to use another build, BENCH_DIR for the scratch folder, RUNS for the
# number of pairs.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
traces="${1:-1000000}"
size_mb="${2:-1024}"
runs="${RUNS:-5}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-recalc-image-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_recalc_image_bench"
source "$here/bench/common.sh"

cmake --build "$build" -j2 --target trevmar_recalc_image_bench > /dev/null

now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc -l; }

# 1. One header word over many traces: 50 samples a trace.
headers="$scratch/headers.sgy"
[ -f "$headers" ] || "$bench" make "$headers" "$traces" 50
cat "$headers" > /dev/null
ratios=() ours=() theirs=()
for ((i = 0; i < runs; i++)); do
  start=$(now); /usr/bin/python3 "$here/bench/segyio_word.py" "$headers" 1 > /dev/null
  segyio_s=$(elapsed "$start")
  start=$(now); "$bench" recalc "$headers" > /dev/null
  recalc_s=$(elapsed "$start")
  theirs+=("$segyio_s"); ours+=("$recalc_s")
  ratios+=("$(echo "$recalc_s / $segyio_s" | bc -l)")
done
printf 'recalculate one word, %d traces: %.3f s | segyio reading it %.3f s | ratio %.2f (median of %d pairs)\n' \
  "$traces" "$(median_of "${ours[@]}")" "$(median_of "${theirs[@]}")" "$(median_of "${ratios[@]}")" "$runs"

# 2. The picture of a large file: 1000 samples a trace.
big="$scratch/section.sgy"
trace_bytes=$((240 + 1000 * 4))
[ -f "$big" ] || "$bench" make "$big" $((size_mb * 1048576 / trace_bytes)) 1000
cat "$big" > /dev/null
ratios=() ours=() theirs=() stats=()
for ((i = 0; i < runs; i++)); do
  start=$(now); "$bench" stats "$big" > /dev/null
  stats+=("$(elapsed "$start")")
  start=$(now); cat "$big" > /dev/null
  cat_s=$(elapsed "$start")
  start=$(now); "$bench" image "$big" "$scratch" > /dev/null 2>&1
  image_s=$(elapsed "$start")
  theirs+=("$cat_s"); ours+=("$image_s")
  ratios+=("$(echo "$image_s / $cat_s" | bc -l)")
done
printf 'picture of %d MB: %.3f s | cat %.3f s | ratio %.2f (median of %d pairs)\n' \
  "$(($(stat -c %s "$big") / 1048576))" "$(median_of "${ours[@]}")" "$(median_of "${theirs[@]}")" \
  "$(median_of "${ratios[@]}")" "$runs"
printf '  of which the amplitude statistics (every trace read and decoded once): %.3f s\n' \
  "$(median_of "${stats[@]}")"

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
