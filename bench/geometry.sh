#!/usr/bin/env bash
# Times the geometry scan on a cube of INLINES x XLINES traces of SAMPLES samples (default
# 1000 x 2500 x 1000: 2.5 million traces, about 10.6 GB) from the page cache: the quick answer
# (a sample of at most 20000 trace headers), and the quick answer plus the pass over every trace
# header beside segyio reading the same words of every trace (inline, crossline, X, Y and the
# coordinate scalar), with and without its memory map.
#
#   bash bench/geometry.sh [INLINES XLINES SAMPLES]
#
# Needs the cube's size in free memory for the page cache. Set TREVMAR_BUILD_DIR, BENCH_DIR
# (scratch folder) and RUNS as for run.sh.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
inlines="${1:-1000}" xlines="${2:-2500}" samples="${3:-1000}"
runs="${RUNS:-5}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-geometry-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_3d_bench"
# shellcheck source=bench/common.sh
source "$here/bench/common.sh"
cmake --build "$build" -j2 --target trevmar_3d_bench > /dev/null

cube="$scratch/geometry-cube.sgy"
[ -f "$cube" ] || "$bench" make-cube "$cube" "$inlines" "$xlines" "$samples"
cat "$cube" > /dev/null
echo "cube: $inlines inlines x $xlines xlines x $samples samples, $(( $(stat -c %s "$cube") / 1048576 )) MB, page cache warm, median of $runs runs"
"$bench" geometry "$cube" quick
"$bench" geometry "$cube" full

quick=$(median_seconds "$bench" geometry "$cube" quick)
full=$(median_seconds "$bench" geometry "$cube" full)
base=$(median_seconds /usr/bin/python3 "$here/bench/segyio_geometry.py" "$cube")
mapped=$(median_seconds /usr/bin/python3 "$here/bench/segyio_geometry.py" "$cube" mmap)
awk -v q="$quick" -v f="$full" -v b="$base" -v m="$mapped" 'BEGIN {
  printf "quick answer                    %7.3f s\n", q
  printf "every trace header              %7.3f s | segyio 5 words %7.3f s (ratio %.2f) | with mmap %7.3f s (ratio %.2f)\n", f, b, b / f, m, m / f }'

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
