#!/usr/bin/env bash
# What starting a process costs beside the work on a small file: trevmar-cli filters 24 small
# files one process per file (as "parallel trevmar-cli filter ::: files" or a Slurm array of one
# file per task runs it), then one process for all 24 (as "parallel -X" or --files-from runs
# it), and prints both, the start-up cost per file, and "trevmar-cli --help" alone.
#
#   bash bench/many_files.sh [FILES] [MEGABYTES_EACH]     (default 24 files of 1 MB)
#
# Set TREVMAR_BUILD_DIR to use another build, BENCH_DIR for the scratch folder, RUNS for the
# number of timed runs (the median is reported).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
count="${1:-24}"
size_mb="${2:-1}"
runs="${RUNS:-5}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-files-bench-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_bench"
cli="$build/trevmar-cli"
# shellcheck source=bench/common.sh
source "$here/bench/common.sh"

cmake --build "$build" -j2 --target trevmar_bench trevmar-cli > /dev/null

"$bench" make "$scratch/one.sgy" "$size_mb" 500 > /dev/null
files=()
for ((i = 1; i <= count; i++)); do
  files+=("$scratch/file$i.sgy")
  cp "$scratch/one.sgy" "${files[-1]}"
done
printf '%s\n' "${files[@]}" > "$scratch/list.txt"
cat "${files[@]}" > /dev/null
echo "$count files of $size_mb MB, band-pass filter in place, median of $runs runs"

# The filter changes each file in place: every run filters the same amount again.
each=$(median_seconds sh -c "for f in \"\$@\"; do '$cli' filter --quiet \"\$f\" || exit 1; done" \
  sh "${files[@]}")
all=$(median_seconds "$cli" filter --quiet --files-from "$scratch/list.txt")
help=$(median_seconds "$cli" --help)
awk -v each="$each" -v all="$all" -v n="$count" -v help="$help" 'BEGIN {
  printf "one process per file %.3f s | one process for all %.3f s | start-up per file %.3f s | --help %.3f s\n",
         each, all, (each - all) / (n - 1), help }'

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
