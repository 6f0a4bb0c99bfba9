#!/usr/bin/env bash
# Times each tool's algorithm on large generated files beside baselines doing the same I/O and
# prints the throughput ratios. Files are read once first so every side runs from the page cache.
# A ratio is baseline time / our time: 1.00 is as fast as the baseline.
#
# Two baselines where a tool writes whole traces: cp of the same bytes (which copies inside the
# kernel, copy_file_range) and "cat > file" (which moves the bytes through a process). The
# faster of the two is the machine's limit for the case; "limit" is our ratio to it.
#
#   bash bench/run.sh [MEGABYTES]     (default 1024; needs six times that in free space)
#
# The datum conversion of trace headers is timed beside cs2cs by bench/datum.sh, clipping,
# scaling and AGC beside cp by bench/amplitude.sh, filtering and resampling beside SciPy by
# bench/signal.sh, header recalculation and section pictures beside segyio and cat by
# bench/recalc_image.sh, the 2D navigation tools by bench/nav2d.sh, the command line by
# bench/cli.sh and its start-up over many small files by bench/many_files.sh; all of them run at
# the end.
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
# shellcheck source=bench/common.sh
source "$here/bench/common.sh"

cmake --build "$build" -j2 --target trevmar_bench > /dev/null



report() {  # name ours baseline bytes [baseline-name]
  awk -v name="$1" -v ours="$2" -v base="$3" -v bytes="$4" -v what="${5:-baseline}" 'BEGIN {
    mb = bytes / 1048576
    printf "%-30s %7.3f s %7.1f MB/s | %s %7.3f s | ratio %.2f\n",
           name, ours, mb / ours, what, base, base / ours }'
}

report_copy() {  # name ours cp-time cat-time bytes
  awk -v name="$1" -v ours="$2" -v cp="$3" -v cat="$4" -v bytes="$5" 'BEGIN {
    mb = bytes / 1048576
    limit = cp < cat ? cp : cat
    printf "%-30s %7.3f s %7.1f MB/s | cp %7.3f s ratio %.2f | cat > %7.3f s ratio %.2f | limit %.2f\n",
           name, ours, mb / ours, cp, cp / ours, cat, cat / ours, limit / ours }'
}

big="$scratch/big.sgy"
[ -f "$big" ] || "$bench" make "$big" "$size_mb" 1500
bytes=$(stat -c %s "$big")
cat "$big" > /dev/null  # into the page cache

echo "file: $big ($((bytes / 1048576)) MB), median of $runs runs, file system $(stat -f -c %T "$scratch")"
ours=$(median_seconds "$bench" read-traces "$big")
base=$(median_seconds cat "$big")
report "read every trace" "$ours" "$base" "$bytes" "cat"

# The baselines of a case that writes the bytes of $1 into a new file.
copy_baselines() {
  cp_time=$(median_seconds cp "$1" "$scratch/baseline.sgy")
  cat_time=$(median_seconds sh -c 'cat "$1" > "$2"' sh "$1" "$scratch/baseline.sgy")
  rm -f "$scratch/baseline.sgy"
}
copy_baselines "$big"
big_cp=$cp_time big_cat=$cat_time

# The way a copying case's runs of traces went (the first chunks of each run time the kernel's
# copy and the buffer, and the rest goes the faster way), from one untimed run of "$@".
copy_way() {
  local way
  way=$("$@" | sed -n 's/^copied by //p' | tail -n 1)
  echo "  (runs of traces copied by ${way:-neither way})"
}

# Cut: every trace, every sample, into a new file; the same bytes as a copy of the file.
out="$scratch/out.sgy"
way=$(copy_way "$bench" cut "$big" "$out")
ours=$(median_seconds "$bench" cut "$big" "$out")
cmp -s "$big" "$out" || { echo "cut output differs from its input" >&2; exit 1; }
report_copy "cut all" "$ours" "$big_cp" "$big_cat" "$bytes"
echo "$way"
rm -f "$out"

# Concatenate: two files of that size into one; the baselines copy the same bytes.
tail_file="$scratch/tail.sgy"
[ -f "$tail_file" ] || cp "$big" "$tail_file"
cat "$tail_file" > /dev/null
joined="$scratch/joined.sgy"
ours=$(median_seconds "$bench" concatenate "$big" "$tail_file" "$joined")
[ "$(stat -c %s "$joined")" -eq $((2 * bytes - 3600)) ] || { echo "concatenated size is wrong" >&2; exit 1; }
cp_time=$(median_seconds sh -c 'cp "$1" "$3" && cp "$2" "$3.b"' sh "$big" "$tail_file" "$joined")
cat_time=$(median_seconds sh -c 'cat "$1" "$2" > "$3"' sh "$big" "$tail_file" "$joined")
report_copy "concatenate two" "$ours" "$cp_time" "$cat_time" "$((2 * bytes))"
ours=$(median_seconds "$bench" concatenate-many "$joined" "$big" "$tail_file")
[ "$(stat -c %s "$joined")" -eq $((2 * bytes - 3600)) ] || { echo "concatenated size is wrong" >&2; exit 1; }
report_copy "concatenate many (two files)" "$ours" "$cp_time" "$cat_time" "$((2 * bytes))"
rm -f "$joined" "$joined.b"

# Batch cut by an XY polygon that holds every trace: the same bytes as a copy.
mkdir -p "$scratch/cut"
way=$(copy_way "$bench" cut-xy "$big" "$scratch/cut")
ours=$(median_seconds "$bench" cut-xy "$big" "$scratch/cut")
report_copy "batch cut by XY polygon" "$ours" "$big_cp" "$big_cat" "$bytes"
echo "$way"
rm -rf "$scratch/cut"

# Copy Files of the validation tool: a copy of the file into another folder.
mkdir -p "$scratch/copies"
times=()
for ((i = 0; i < runs; i++)); do
  rm -f "$scratch/copies/big.sgy"
  start=$(date +%s.%N)
  "$bench" copy-files "$scratch/copies" "$big"
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc -l)")
done
report_copy "copy files" "$(median_of "${times[@]}")" "$big_cp" "$big_cat" "$bytes"
rm -rf "$scratch/copies"

# Trace-header report of three words per trace, beside segyio reading the same words.
ours=$(median_seconds "$bench" report "$big" "$scratch/report.txt")
base=$(median_seconds /usr/bin/python3 "$here/bench/segyio_headers.py" "$big")
report "trace-header report" "$ours" "$base" "$bytes" "segyio"
rm -f "$scratch/report.txt"

# Variable trace length repair: the program times the repair itself (each run on a fresh copy
# of the input, since the repair replaces its file); the baselines write the same bytes.
variable="$scratch/variable.sgy"
[ -f "$variable" ] || "$bench" make-variable "$variable" "$size_mb"
vbytes=$(stat -c %s "$variable")
cat "$variable" > /dev/null
times=()
for ((i = 0; i < runs; i++)); do times+=("$("$bench" fix-variable "$variable")"); done
ours=$(median_of "${times[@]}")
copy_baselines "$variable"
report_copy "fix variable trace length" "$ours" "$cp_time" "$cat_time" "$vbytes"
rm -f "$variable.work"

# Datum conversion of trace-header coordinates beside cs2cs, on a file of its own.
BENCH_DIR= bash "$here/bench/datum.sh"

# Clipping, scaling and AGC beside cp, on a file of their own.
BENCH_DIR= bash "$here/bench/amplitude.sh" "$size_mb"

# Band-pass filtering and resampling beside SciPy, in samples per second.
BENCH_DIR= bash "$here/bench/signal.sh" "$size_mb"

# Header recalculation beside segyio reading the word, the section picture beside cat.
BENCH_DIR= bash "$here/bench/recalc_image.sh" 1000000 "$size_mb"

# The command line front end beside cp, segyio and the same work in-process.
BENCH_DIR= bash "$here/bench/cli.sh" "$size_mb"

# The 2D navigation writer and the duplicate interpolation beside segyio, the navigation
# file's reading beside sort -f.
BENCH_DIR= bash "$here/bench/nav2d.sh"

# Many small files: one process per file beside one process for all of them.
BENCH_DIR= bash "$here/bench/many_files.sh"

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
