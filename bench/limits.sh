#!/usr/bin/env bash
# Times whole trevmar-cli runs on one large file beside the machine's limits for the same bytes,
# on one thread (TREVMAR_THREADS=1) and on every core:
#   read     cat FILE > /dev/null            (what a tool that only reads can reach)
#   copy     the faster of cp (the kernel's copy) and cat FILE > NEW (a new file of those bytes)
#   rewrite  dd conv=notrunc of the file onto a copy of itself (an in-place pass over every byte)
# Each line gives our time, the limit it is held against, and time / limit.
#
#   bash bench/limits.sh [MEGABYTES] [cold]    (default 1024; needs three times that in free space)
#
# With "cold" the page cache is dropped before every timed run (root only) and the figures are
# reported apart; otherwise the file is read once first and every run starts from the cache.
# Set TREVMAR_BUILD_DIR to use another build, BENCH_DIR for the scratch folder, RUNS for the
# number of timed runs of each side (the median is reported).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"
size_mb="${1:-1024}"
cold="${2:-}"
runs="${RUNS:-3}"
scratch="${BENCH_DIR:-$(mktemp -d /tmp/trevmar-limits-XXXXXX)}"
mkdir -p "$scratch"
cli="$build/trevmar-cli"
bench="$build/bench/trevmar_bench"
# shellcheck source=bench/common.sh
source "$here/bench/common.sh"

# A folder of programs copied from an older build (to time it beside this one) is used as it is.
[ ! -f "$build/CMakeCache.txt" ] || cmake --build "$build" -j2 --target trevmar-cli trevmar_bench > /dev/null

big="$scratch/big.sgy"
[ -f "$big" ] || "$bench" make "$big" "$size_mb" 1500
bytes=$(stat -c %s "$big")
work="$scratch/work.sgy"
export TREVMAR_UNDO_DIR="$scratch/undo"

prepare() {  # the state every timed run starts from
  if [ "$cold" = cold ]; then
    sync
    echo 1 > /proc/sys/vm/drop_caches
  else
    cat "$big" > /dev/null
  fi
}

# Median wall time of "$@" over $runs runs, each after `prepare` and the setup command $setup.
timed() {
  local times=() start end
  for ((i = 0; i < runs; i++)); do
    eval "$setup"
    prepare
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  median_of "${times[@]}"
}

setup=":"
read_limit=$(timed cat "$big")
setup="rm -f '$work'"
cp_time=$(timed cp "$big" "$work")
cat_time=$(timed sh -c 'cat "$1" > "$2"' sh "$big" "$work")
copy_limit=$(echo "if ($cp_time < $cat_time) $cp_time else $cat_time" | bc -l)
setup="[ -f '$work' ] || cp '$big' '$work'"
rewrite_limit=$(timed dd if="$big" of="$work" bs=4M conv=notrunc status=none)

echo "file: $big ($((bytes / 1048576)) MB), $(nproc) cores, median of $runs runs, ${cold:-warm} cache"
printf 'limits: read (cat) %.3f s | copy: cp %.3f s, cat > %.3f s | rewrite (dd conv=notrunc) %.3f s\n' \
  "$read_limit" "$cp_time" "$cat_time" "$rewrite_limit"
printf '%-34s %9s %9s %-8s %8s %8s\n' case "1 thread" "all" limit "1/limit" "all/limit"

report() {  # name limit-name limit one all
  awk -v n="$1" -v ln="$2" -v l="$3" -v a="$4" -v b="$5" 'BEGIN {
    printf "%-34s %7.3f s %7.3f s %-8s %8.2f %8.2f\n", n, a, b, ln, a / l, b / l }'
}

case_of() {  # name limit-name limit setup command...
  local name="$1" limit_name="$2" limit="$3"
  setup="$4"
  shift 4
  local one all
  one=$(TREVMAR_THREADS=1 timed "$@")
  all=$(timed "$@")
  report "$name" "$limit_name" "$limit" "$one" "$all"
}

fresh="rm -rf '$scratch/out' '$work'; mkdir -p '$scratch/out'; cp '$big' '$work'"
case_of "cut of every trace" copy "$copy_limit" "rm -f '$scratch/out.sgy'" \
  "$cli" cut "$big" "$scratch/out.sgy"
case_of "band-pass, zero phase" rewrite "$rewrite_limit" "$fresh" "$cli" filter --no-undo "$work"
case_of "AGC, 0.5 s" rewrite "$rewrite_limit" "$fresh" "$cli" agc --no-undo "$work"
case_of "clip at a value" rewrite "$rewrite_limit" "$fresh" "$cli" clip --no-undo --set-value 500 "$work"
case_of "scale by median RMS" copy "$copy_limit" "$fresh" "$cli" scale --no-undo "$work"
case_of "resample 2 ms to 4 ms" copy "$copy_limit" "$fresh" \
  "$cli" resample --no-undo --sample-interval 4000 "$work"
case_of "section picture (JPEG)" read "$read_limit" "$fresh" \
  "$cli" jpeg --output-folder "$scratch/out" "$work"
case_of "band-pass, with undo" rewrite "$rewrite_limit" "$fresh" "$cli" filter "$work"

rm -rf "$scratch/out" "$work" "$scratch/out.sgy" "$scratch/undo"
[ -n "${BENCH_DIR:-}" ] || rm -rf "$scratch"
