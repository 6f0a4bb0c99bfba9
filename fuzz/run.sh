#!/usr/bin/env bash
# Fuzzes one target with libFuzzer for a while:
#
#   bash fuzz/run.sh TARGET [SECONDS]     TARGET: segy_file polygon_file trace_ranges
#                                                 header_tools repairs navigation_file
#                                                 expression datum_list xy_formats
#                                                 signal_tools grid3d nav_writers cli_options
#                                                 geometry
#
# Builds the target with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/ (or $TREVMAR_FUZZ_BUILD_DIR), starts from the saved inputs in fuzz/corpus/TARGET
# and keeps the new inputs it finds in build-fuzz/corpus-TARGET. An input that breaks a rule is
# written to build-fuzz/ as crash-… or leak-…; once the fault is mended, copy it into
# fuzz/corpus/TARGET/ so the test suite replays it from then on.
set -euo pipefail

target="${1:?usage: fuzz/run.sh TARGET [SECONDS]}"
seconds="${2:-60}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_FUZZ_BUILD_DIR:-$here/build-fuzz}"

if [ ! -d "$here/fuzz/corpus/$target" ]; then
  echo "no such fuzz target: $target" >&2
  exit 2
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTREVMAR_LIBFUZZER=ON >/dev/null
cmake --build "$build" -j2 --target "fuzz_$target"
mkdir -p "$build/corpus-$target"
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
  -rss_limit_mb=4096 -artifact_prefix="$build/" -print_final_stats=1 \
  "$build/corpus-$target" "$here/fuzz/corpus/$target"
