#!/usr/bin/env bash
# The command line front end beside the same work done in-process by the benchmark program and
# beside the baselines: trevmar-cli cut of a large file beside cp, and trevmar-cli report of
# three trace header words beside segyio reading them. The command line should add nothing
# measurable to the algorithm.
#
#   bash bench/cli.sh [MEGABYTES]      (default 1024; needs three times that in free space)
#
# Set TREVMAR_BUILD_DIR to use another build, BENCH_DIR for the scratch folder, RUNS for the
# number of timed runs (the median is reported).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
size_mb="${1:-1024}"
runs="${RUNS:-5}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-cli-bench-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_bench"
cli="$build/trevmar-cli"
source "$here/bench/common.sh"

cmake --build "$build" -j2 --target trevmar_bench trevmar-cli > /dev/null

big="$scratch/big.sgy"
[ -f "$big" ] || "$bench" make "$big" "$size_mb" 1500
bytes=$(stat -c %s "$big")
cat "$big" > /dev/null
echo "file: $big ($((bytes / 1048576)) MB), median of $runs runs"

out="$scratch/out.sgy"
cp_time=$(median_seconds cp "$big" "$out")
rm -f "$out"
cut_inprocess=$(median_seconds "$bench" cut "$big" "$out")
rm -f "$out"
cut_cli=$(median_seconds sh -c "rm -f '$out'; exec '$cli' cut '$big' '$out' 2>/dev/null")
cmp -s "$big" "$out" || { echo "trevmar-cli cut output differs from its input" >&2; exit 1; }
rm -f "$out"
awk -v cli="$cut_cli" -v own="$cut_inprocess" -v cp="$cp_time" 'BEGIN {
  printf "cut all: trevmar-cli %.3f s | in-process %.3f s | cp %.3f s | cli / cp %.2f | cli / in-process %.2f\n",
         cli, own, cp, cli / cp, cli / own }'

report="$scratch/report.txt"
rep_inprocess=$(median_seconds "$bench" report "$big" "$report")
rep_cli=$(median_seconds sh -c "rm -f '$report'; exec '$cli' report --column1 1:int32 --column2 73:int32 --column3 77:int32 --output '$report' '$big' 2>/dev/null")
rep_segyio=$(median_seconds /usr/bin/python3 "$here/bench/segyio_headers.py" "$big")
rm -f "$report"
awk -v cli="$rep_cli" -v own="$rep_inprocess" -v base="$rep_segyio" 'BEGIN {
  printf "trace-header report: trevmar-cli %.3f s | in-process %.3f s | segyio %.3f s | segyio / cli %.2f | cli / in-process %.2f\n",
         cli, own, base, base / cli, cli / own }'

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
