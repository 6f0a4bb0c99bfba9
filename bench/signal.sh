#!/usr/bin/env bash
# Zero-phase band-pass filtering and 2 ms -> 4 ms resampling of a large file, beside SciPy doing
# the same job end to end (segyio reading, sosfiltfilt or resample_poly, segyio writing), as
# samples per second. Each side works on its own copy of the same file, read once first so both
# run from the page cache.
#
#   bash bench/signal.sh [MEGABYTES]     (default 1024; needs four times that in free space)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
size_mb="${1:-1024}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-signal-XXXXXX)}"
bench="$build/bench/trevmar_signal_bench"
python=/usr/bin/python3
cmake --build "$build" -j2 --target trevmar_signal_bench > /dev/null

traces=$("$bench" make "$scratch/base.sgy" "$size_mb" | awk '{print $1}')
samples=$((traces * 2001))
read -r plo flo phi fhi < <("$bench" design)

seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null; e=$(date +%s.%N); echo "$e - $s" | bc -l; }
fresh() { cp "$scratch/base.sgy" "$1"; cat "$1" > /dev/null; }
line() {  # name ours scipy
  awk -v name="$1" -v ours="$2" -v base="$3" -v n="$samples" 'BEGIN {
    printf "%-24s ours %7.2f s %6.1f M samples/s | SciPy %7.2f s %6.1f M samples/s | ratio %.2f\n",
           name, ours, n / ours / 1e6, base, n / base / 1e6, base / ours }'
}

echo "$traces traces of 2001 samples ($size_mb MB), $samples samples"
fresh "$scratch/ours.sgy"
ours=$(seconds "$bench" filter "$scratch/ours.sgy")
fresh "$scratch/scipy.sgy"
base=$(seconds "$python" "$here/bench/signal_scipy.py" filter "$scratch/scipy.sgy" "$plo" "$flo" "$phi" "$fhi")
line "zero-phase band-pass" "$ours" "$base"

fresh "$scratch/ours.sgy"
ours=$(seconds "$bench" resample "$scratch/ours.sgy")
rm -f "$scratch/scipy.sgy"
cat "$scratch/base.sgy" > /dev/null
base=$(seconds "$python" "$here/bench/signal_scipy.py" resample "$scratch/base.sgy" "$scratch/scipy.sgy")
line "resample 2 ms -> 4 ms" "$ours" "$base"
rm -rf "$scratch"
