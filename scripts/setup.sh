#!/usr/bin/env bash
# Sets up a Debian 12 machine for Trevmar, builds it, and then either starts the program or
# runs every test headless.
#
#   scripts/setup.sh run [FILE.sgy]
#                            install what is missing, build the program alone, start Trevmar
#                            (with a file: in its header viewer)
#   scripts/setup.sh test    install what is missing, build, run all tests offscreen
#   scripts/setup.sh check   the same tests in a second build with AddressSanitizer,
#                            UndefinedBehaviorSanitizer and leak detection (build-check/)
set -euo pipefail

mode="${1:-run}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"

# The one list of Debian packages the project needs, to build, run and test.
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-charts-dev libgl-dev
  libproj-dev proj-data proj-bin
  libturbojpeg0-dev
  libmuparser-dev
  libfftw3-dev
  googletest libgtest-dev
  clang libclang-rt-14-dev
  segyio-bin
  xvfb xauth fonts-dejavu-core
  openbox imagemagick
  python3 python3-segyio python3-scipy python3-pyproj python3-numpy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

if [ "$mode" = check ]; then
  build="${TREVMAR_CHECK_BUILD_DIR:-$here/build-check}"
  # The sanitizers find faults at -O1 as well as at -O2, and the whole tree builds much
  # faster; line tables (-g1) are all a sanitizer's stack trace needs.
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVMAR_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DTREVMAR_EXTRAS=OFF -DTREVMAR_SHARED_LIBRARIES=ON
else
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi

# "run" builds the program alone: the tests take longer to build than the program and are not
# run there.
if [ "$mode" = run ]; then
  cmake --build "$build" -j2 --target trevmar
else
  cmake --build "$build" -j2
fi

case "$mode" in
  run)
    exec "$build/trevmar" "${@:2}"
    ;;
  test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
    ;;
  check)
    cd "$build"
    # Leaks of the system's own libraries (fonts, the window system) are not ours to mend.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    export LSAN_OPTIONS="suppressions=$here/tests/leak_suppressions.txt:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
    ;;
  *)
    echo "usage: $0 run|test|check" >&2
    exit 2
    ;;
esac
