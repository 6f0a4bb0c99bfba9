#!/usr/bin/env bash
# Times each tool's algorithm on large generated files beside a baseline doing the same I/O
# (cat or cp of the same bytes) and prints the throughput ratio. Files are read once first so
# both sides run from the page cache. The ratio is baseline time / our time: 1.00 is as fast as
# the baseline. cp may copy inside the kernel (copy_file_range); "cat > file" moves the bytes
# through a process as the tools do.
#
#   bash bench/run.sh [MEGABYTES]     (default 1024; needs six times that in free space)
#
# Set TREVMAR_BUILD_DIR to use another build, BENCH_DIR for the scratch folder, RUNS for the
# number of timed runs of each side (the median is reported).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
size_mb="${1:-1024}"
runs="${RUNS:-5}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-bench-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_bench"

cmake --build "$build" -j2 --target trevmar_bench > /dev/null

median_seconds() {  # median wall time of "$@" over $runs runs
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

report() {  # name ours baseline bytes
  awk -v name="$1" -v ours="$2" -v base="$3" -v bytes="$4" 'BEGIN {
    mb = bytes / 1048576
    printf "%-28s %8.3f s %8.1f MB/s | baseline %8.3f s %8.1f MB/s | ratio %.2f\n",
           name, ours, mb / ours, base, mb / base, base / ours }'
}

big="$scratch/big.sgy"
[ -f "$big" ] || "$bench" make "$big" "$size_mb" 1500
bytes=$(stat -c %s "$big")
cat "$big" > /dev/null  # into the page cache

echo "file: $big ($((bytes / 1048576)) MB), median of $runs runs"
ours=$(median_seconds "$bench" read-traces "$big")
base=$(median_seconds cat "$big")
report "read every trace" "$ours" "$base" "$bytes"

# Cut: every trace, every sample, into a new file; the same bytes as a copy of the file.
out="$scratch/out.sgy"
ours=$(median_seconds "$bench" cut "$big" "$out")
cmp -s "$big" "$out" || { echo "cut output differs from its input" >&2; exit 1; }
base=$(median_seconds cp "$big" "$out")
report "cut all (vs cp)" "$ours" "$base" "$bytes"
base=$(median_seconds sh -c 'cat "$1" > "$2"' sh "$big" "$out")
report "cut all (vs cat >)" "$ours" "$base" "$bytes"

# Concatenate: two files of that size into one; the baselines copy the same bytes.
tail_file="$scratch/tail.sgy"
[ -f "$tail_file" ] || cp "$big" "$tail_file"
cat "$tail_file" > /dev/null
joined="$scratch/joined.sgy"
ours=$(median_seconds "$bench" concatenate "$big" "$tail_file" "$joined")
[ "$(stat -c %s "$joined")" -eq $((2 * bytes - 3600)) ] || { echo "concatenated size is wrong" >&2; exit 1; }
base=$(median_seconds sh -c 'cp "$1" "$3" && cp "$2" "$3.b"' sh "$big" "$tail_file" "$joined")
report "concatenate two (vs 2 x cp)" "$ours" "$base" "$((2 * bytes))"
base=$(median_seconds sh -c 'cat "$1" "$2" > "$3"' sh "$big" "$tail_file" "$joined")
report "concatenate two (vs cat >)" "$ours" "$base" "$((2 * bytes))"
rm -f "$out" "$joined" "$joined.b"

# Batch cut by an XY polygon that holds every trace: the same bytes as a copy.
mkdir -p "$scratch/cut"
ours=$(median_seconds "$bench" cut-xy "$big" "$scratch/cut")
base=$(median_seconds cp "$big" "$scratch/copy.sgy")
report "batch cut by XY polygon" "$ours" "$base" "$bytes"
rm -rf "$scratch/cut" "$scratch/copy.sgy"

# Trace-header report of three words per trace, beside segyio reading the same words.
ours=$(median_seconds "$bench" report "$big" "$scratch/report.txt")
base=$(median_seconds /usr/bin/python3 "$here/bench/segyio_headers.py" "$big")
report "trace-header report" "$ours" "$base" "$bytes"
rm -f "$scratch/report.txt"

# Variable trace length repair: the program times the repair itself (each run on a fresh copy
# of the input, since the repair replaces its file); the baseline is cp of the same bytes.
variable="$scratch/variable.sgy"
[ -f "$variable" ] || "$bench" make-variable "$variable" "$size_mb"
vbytes=$(stat -c %s "$variable")
cat "$variable" > /dev/null
times=()
for ((i = 0; i < runs; i++)); do times+=("$("$bench" fix-variable "$variable")"); done
ours=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
base=$(median_seconds cp "$variable" "$scratch/copy.sgy")
report "fix variable trace length" "$ours" "$base" "$vbytes"
rm -f "$variable.work" "$scratch/copy.sgy"

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
