#!/usr/bin/env bash
# Sets up a Debian 12 machine for Trevmar, builds it, and then either starts the program or
# runs every test headless.
#
#   scripts/setup.sh run [FILE.sgy]
#                            install what is missing, build the program alone, start Trevmar
#                            (with a file: in its header viewer)
#   scripts/setup.sh test    install what is missing, build, run all tests offscreen
set -euo pipefail

mode="${1:-run}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TREVMAR_BUILD_DIR:-$here/build}"

# The one list of Debian packages the project needs, to build, run and test.
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-charts-dev libgl-dev
  libproj-dev proj-data
  libturbojpeg0-dev
  libmuparser-dev
  libfftw3-dev
  googletest libgtest-dev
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

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

case "$mode" in
  run)
    # The program alone: the tests take longer to build than the program and are not run here.
    cmake --build "$build" -j2 --target trevmar
    exec "$build/trevmar" "${@:2}"
    ;;
  test)
    cmake --build "$build" -j2
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
