#!/usr/bin/env bash
# Times clipping, scaling and AGC of a large file beside cp of the same bytes and prints samples
# per second and the ratio of each run to cp. Each tool reads the file twice (the statistics,
# then the pass that changes it); the goal is each run within twice the time of cp. Every run
# works on a fresh copy of the file (the copy is not timed); the tool times its own run.
#
#   bash bench/amplitude.sh [MEGABYTES]     (default 1024; needs three times that in free space)
#
# Set TREVMAR_BUILD_DIR to use another build, BENCH_DIR for the scratch folder, RUNS for the
# number of timed runs (the median is reported).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
size_mb="${1:-1024}"
runs="${RUNS:-3}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-amplitude-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_amplitude_bench"

cmake --build "$build" -j2 --target trevmar_amplitude_bench > /dev/null

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

big="$scratch/amplitude.sgy"
[ -f "$big" ] || "$bench" make "$big" "$size_mb"
bytes=$(stat -c %s "$big")
cat "$big" > /dev/null  # into the page cache

cp_times=()
for ((i = 0; i < runs; i++)); do
  rm -f "$scratch/baseline.sgy"
  start=$(date +%s.%N)
  cp "$big" "$scratch/baseline.sgy"
  end=$(date +%s.%N)
  cp_times+=("$(echo "$end - $start" | bc -l)")
done
rm -f "$scratch/baseline.sgy"
cp_time=$(printf '%s\n' "${cp_times[@]}" | median)
echo "file: $big ($((bytes / 1048576)) MB), median of $runs runs; cp $cp_time s"

run_case() {  # name mode [argument]
  local name="$1"; shift
  local seconds=() rates=()
  for ((i = 0; i < runs; i++)); do
    cp "$big" "$scratch/work.sgy"
    cat "$scratch/work.sgy" > /dev/null
    read -r s r < <("$bench" "$1" "$scratch/work.sgy" "${@:2}")
    seconds+=("$s")
    rates+=("$r")
  done
  rm -f "$scratch/work.sgy"
  local s r
  s=$(printf '%s\n' "${seconds[@]}" | median)
  r=$(printf '%s\n' "${rates[@]}" | median)
  awk -v name="$name" -v s="$s" -v r="$r" -v cp="$cp_time" 'BEGIN {
    printf "%-34s %7.3f s %8.1f Msamples/s | cp %7.3f s | time / cp %.2f\n", name, s, r, cp, s / cp }'
}

run_case "clip check, median max 300 %" clip-check 300
run_case "clip, median max 50 %" clip 50
run_case "clip, set value" clip-value 500
run_case "scale by median RMS" scale
run_case "AGC, 0.5 s window" agc 0.5

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
