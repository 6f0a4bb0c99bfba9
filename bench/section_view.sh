#!/usr/bin/env bash
# Times the section view beside cat of the same file: the first picture of a 10 GB file, the
# whole-file overview of a 1 GB file and a pan by half a screen at one trace a pixel, with the
# largest memory each took; then the same through the window, offscreen, painting included. Goals: first picture <= 0.3 s, overview <= 1 s, pan <= 0.05 s,
# memory <= 200 MB. The files are read once first (page cache warm).
#
#   bash bench/section_view.sh [BIG_MEGABYTES] [REAL_MEGABYTES]   (defaults 10240 and 1024)
#
# The big file has REAL_MEGABYTES of traces written and the rest sparse (holes read as zero
# traces), so that it needs neither 10 GB of disk nor of page cache; REAL_MEGABYTES equal to
# BIG_MEGABYTES writes it all. Set TREVMAR_BUILD_DIR to use another build, BENCH_DIR for the
# scratch folder, RUNS for the number of runs (the median is reported).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
big_mb="${1:-10240}"
real_mb="${2:-1024}"
runs="${RUNS:-5}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-section-XXXXXX)}"
mkdir -p "$scratch"
bench="$build/bench/trevmar_section_bench"
source "$here/bench/common.sh"

cmake --build "$build" -j2 --target trevmar_section_bench trevmar_section_window_bench > /dev/null

big="$scratch/big.sgy"
gig="$scratch/one_gigabyte.sgy"
[ -f "$big" ] || "$bench" make "$big" "$big_mb" 1000 "$real_mb"
[ -f "$gig" ] || "$bench" make "$gig" 1024 1000
cat "$big" > /dev/null
cat "$gig" > /dev/null

seconds_of() {  # the first "N s" figure a command prints, median over $runs runs
  local values=()
  for ((i = 0; i < runs; i++)); do
    values+=("$("$@" | sed -n 's/^[^:]*: [a-z ]*\([0-9.]*\) s.*/\1/p' | head -1)")
  done
  median_of "${values[@]}"
}

echo "big: $big ($(du -h --apparent-size "$big" | cut -f1), $(du -h "$big" | cut -f1) on disk)"
"$bench" first "$big"
first=$(seconds_of "$bench" first "$big")
cat_big=$(median_seconds cat "$big")
printf "%-34s %8.4f s (goal 0.3)  | cat of the file %7.3f s\n" "first picture, 10 GB" "$first" "$cat_big"

"$bench" first "$gig"
overview=$(seconds_of "$bench" first "$gig")
cat_gig=$(median_seconds cat "$gig")
printf "%-34s %8.4f s (goal 1.0)  | cat of the file %7.3f s\n" "whole-file overview, 1 GB" "$overview" "$cat_gig"

"$bench" pan "$big"
"$bench" pan "$gig"

# The window itself, offscreen: opening to the first picture on screen, and pans, painting
# included.
QT_QPA_PLATFORM=offscreen "$build/bench/trevmar_section_window_bench" "$big" 10
QT_QPA_PLATFORM=offscreen "$build/bench/trevmar_section_window_bench" "$gig" 10
