#!/usr/bin/env bash
# Times the 3D tools on a cube of INLINES x XLINES traces of SAMPLES samples (default 400 x 1000
# x 1000, about 1.7 GB) beside baselines doing the same job:
#   Extract of the middle half of the inlines beside segyio-crop (Debian segyio-bin) of the same
#   inlines, and beside cp of the output's bytes;
#   Pad to rectangle of the cube with every tenth trace left out, beside cp of the output's bytes;
#   Write navigation 3D beside segyio reading the inline and xline words of every trace.
# The ratio is baseline time / our time (above 1: faster than the baseline).
#
#   bash bench/run3d.sh [INLINES XLINES SAMPLES]
#
# Set TREVMAR_BUILD_DIR, BENCH_DIR (scratch folder, needs about 6 GB) and RUNS as for run.sh.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
inlines="${1:-400}" xlines="${2:-1000}" samples="${3:-1000}"
runs="${RUNS:-5}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-3d-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_3d_bench"
# shellcheck source=bench/common.sh
source "$here/bench/common.sh"
cmake --build "$build" -j2 --target trevmar_3d_bench > /dev/null
command -v segyio-crop > /dev/null || { echo "segyio-crop is missing (Debian segyio-bin)" >&2; exit 1; }

report() {  # name ours baseline-name baseline
  awk -v name="$1" -v ours="$2" -v what="$3" -v base="$4" 'BEGIN {
    printf "%-34s %7.3f s | %-12s %7.3f s | ratio %.2f\n", name, ours, what, base, base / ours }'
}

cube="$scratch/cube.sgy"
[ -f "$cube" ] || "$bench" make-cube "$cube" "$inlines" "$xlines" "$samples"
cat "$cube" > /dev/null
echo "cube: $inlines inlines x $xlines xlines x $samples samples, $(( $(stat -c %s "$cube") / 1048576 )) MB, median of $runs runs"

first=$((inlines / 4 + 1)) last=$((inlines / 4 + inlines / 2))
out="$scratch/extract.sgy"
ours=$(median_seconds "$bench" extract "$cube" "$out" "$first" "$last")
crop=$(median_seconds segyio-crop -i "$first" -I "$last" -b 189 -B 193 "$cube" "$scratch/crop.sgy")
cmp -s "$out" "$scratch/crop.sgy" || echo "note: segyio-crop's output differs from ours" >&2
copy=$(median_seconds cp "$out" "$scratch/copy.sgy")
report "extract inlines $first-$last" "$ours" "segyio-crop" "$crop"
report "extract inlines $first-$last" "$ours" "cp of output" "$copy"
rm -f "$out" "$scratch/crop.sgy" "$scratch/copy.sgy"

holes="$scratch/holes.sgy"
[ -f "$holes" ] || "$bench" make-cube "$holes" "$inlines" "$xlines" "$samples" 10
cat "$holes" > /dev/null
ours=$(median_seconds "$bench" pad "$holes" "$out")
[ "$(stat -c %s "$out")" -eq "$(stat -c %s "$cube")" ] || { echo "padded size is wrong" >&2; exit 1; }
copy=$(median_seconds cp "$out" "$scratch/copy.sgy")
report "pad to rectangle (every 10th gone)" "$ours" "cp of output" "$copy"
rm -f "$out" "$scratch/copy.sgy"

ours=$(median_seconds "$bench" nav "$cube")
base=$(median_seconds /usr/bin/python3 "$here/bench/segyio_lines.py" "$cube")
report "write navigation 3D" "$ours" "segyio words" "$base"

[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
