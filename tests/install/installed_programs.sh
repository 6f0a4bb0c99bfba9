#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs both installed programs from an unrelated
# folder: each must find its help pages and the coordinate engine's data under its own prefix.
#
#   installed_programs.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_command="$1"
build="$2"

work="$(mktemp -d)"
gui_pid=
trap '[ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/prefix"
"$cmake_command" --install "$build" --prefix "$prefix" >"$work/install.log"
unset GEOTRANS_DATA

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

mkdir "$work/elsewhere"
cd "$work/elsewhere"

for program in trevmar trevmar-cli; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not installed"
done
[ -f "$prefix/share/trevmar/data/datums.dat" ] || fail "the datum list is not installed"
[ -f "$prefix/share/trevmar/help/html/datumconverter.htm" ] || fail "the help is not installed"

# A small SEG-Y file with coordinates in the source X/Y words.
/usr/bin/python3 - <<'PY'
import numpy, segyio, types
plan = types.SimpleNamespace(iline=189, xline=193, sorting=None, endian='big', ext_headers=0)
plan.format = 5
plan.samples = list(range(0, 40, 4))
plan.tracecount = 3
with segyio.create("line.sgy", plan) as f:
    for i in range(3):
        f.header[i] = {segyio.su.scalco: 1, segyio.su.sx: 500000 + 25 * i,
                       segyio.su.sy: 6000000, segyio.su.ns: 10, segyio.su.dt: 4000}
        f.trace[i] = numpy.zeros(10, dtype=numpy.float32)
PY
cp line.sgy before.sgy

"$prefix/bin/trevmar-cli" convert --output-datum WGC line.sgy >cli.out 2>cli.err ||
    fail "trevmar-cli convert: $(cat cli.err)"
cmp -s line.sgy before.sgy && fail "trevmar-cli convert changed nothing"

# Only the pictures load Qt: the program itself links none of it, and loads the module that
# draws the picture texts from its own prefix. The coordinate library is loaded by the first
# conversion (above), not at every start.
for library in libQt6 libproj; do
    if ldd "$prefix/bin/trevmar-cli" | grep -q "$library"; then
        fail "trevmar-cli links $library: $(ldd "$prefix/bin/trevmar-cli" | grep "$library")"
    fi
done
"$prefix/bin/trevmar-cli" jpeg --width 200 --height 100 line.sgy >cli.out 2>cli.err ||
    fail "trevmar-cli jpeg: $(cat cli.err)"
[ -s line.jpg ] || fail "trevmar-cli jpeg wrote no picture"

# The desktop program, offscreen, with the datum converter open. A message box would show its
# text on standard error; the program must still be running when it is stopped.
run_desktop() {
    QT_QPA_PLATFORM=offscreen "$prefix/bin/trevmar" --tool "Convert Datum" >gui.out 2>gui.err &
    gui_pid=$!
    sleep 4
    kill -0 "$gui_pid" 2>/dev/null || fail "trevmar ended at start: $(cat gui.err)"
    kill "$gui_pid"
    wait "$gui_pid" 2>/dev/null || true
    gui_pid=
}
run_desktop
if grep -q "trevmar: " gui.err; then fail "trevmar showed a box: $(cat gui.err)"; fi

# The same program without its data shows the box, naming the folders it looked in.
mv "$prefix/share/trevmar/data" "$prefix/share/trevmar/moved"
run_desktop
grep -q "Error getting datum count!" gui.err || fail "no box without the datum list"
grep -q "$prefix/bin/../share/trevmar/data\|$prefix/share/trevmar/data" gui.err ||
    fail "the box does not name the folders tried: $(cat gui.err)"
echo "installed programs run from $prefix"
