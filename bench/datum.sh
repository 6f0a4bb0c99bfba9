#!/usr/bin/env bash
# Times the datum conversion of trace-header coordinates on a file of many traces beside cs2cs
# (Debian proj-bin) converting the same points with the same two PROJ definitions, and prints
# points per second of each. cs2cs also parses and prints text; the tool also reads and writes
# every trace header of the file in place. The engine's own rate (the points already in memory)
# is shown too. The written words are checked against cs2cs's results.
#
#   bash bench/datum.sh [TRACES]     (default 2000000)
#
# Set TREVMAR_BUILD_DIR to use another build, BENCH_DIR for the scratch folder, RUNS for the
# number of timed runs (the median is reported).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
traces="${1:-2000000}"
runs="${RUNS:-5}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-datum-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_datum_bench"

cmake --build "$build" -j2 --target trevmar_datum_bench > /dev/null
command -v cs2cs > /dev/null || { echo "cs2cs is missing (Debian package proj-bin)" >&2; exit 1; }

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds_of() {  # wall time of "$@"
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

file="$scratch/coordinates.sgy"
[ -f "$file" ] || "$bench" make "$file" "$traces"
"$bench" points "$file" "$scratch/points.txt"
mapfile -t definitions < <("$bench" definitions)
echo "input:  ${definitions[0]}"
echo "output: ${definitions[1]}"
cat "$file" "$scratch/points.txt" > /dev/null  # into the page cache

ours=(); engine=(); theirs=()
for ((i = 0; i < runs; i++)); do
  ours+=("$("$bench" convert "$file" 2> /dev/null)")
  engine+=("$("$bench" engine "$file")")
  theirs+=("$(seconds_of sh -c 'cs2cs -f %.3f "$1" +to "$2" < "$3" > "$4"' sh \
      "${definitions[0]}" "${definitions[1]}" "$scratch/points.txt" "$scratch/cs2cs.txt")")
done
"$bench" check "$file" "$scratch/cs2cs.txt"

ours=$(printf '%s\n' "${ours[@]}" | median)
engine=$(printf '%s\n' "${engine[@]}" | median)
theirs=$(printf '%s\n' "${theirs[@]}" | median)
awk -v n="$traces" -v ours="$ours" -v engine="$engine" -v theirs="$theirs" 'BEGIN {
  printf "%d traces, median of runs\n", n
  printf "%-34s %8.3f s %12.0f points/s\n", "header conversion (file in place)", ours, n / ours
  printf "%-34s %8.3f s %12.0f points/s\n", "engine alone (points in memory)", engine, n / engine
  printf "%-34s %8.3f s %12.0f points/s\n", "cs2cs (text in, text out)", theirs, n / theirs
  printf "ratio header conversion / cs2cs: %.2f\n", theirs / ours
}'

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
