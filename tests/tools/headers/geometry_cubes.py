#!/usr/bin/python3
"""Writes the SEG-Y files of the geometry scan tests with segyio (Debian: python3-segyio).

    geometry_cubes.py PLAN FOLDER

PLAN holds one file per line: NAME then KEY=VALUE pairs, separated by tabs. For each, FOLDER gets NAME.sgy and
NAME.truth, the numbers the scan must find, computed here from what was written:

  kind=3d|2d|none       a 3D volume (default), a 2D line, or traces with no geometry
  inline=BYTE:FORMAT    the inline word (FORMAT int32, ibm or ieee; default 189:int32)
  xline=BYTE:FORMAT     the crossline word (default 193:int32)
  xy=BYTE:FORMAT        X at BYTE, Y four bytes on; none for no coordinates (default 181:int32)
  scalar=N              coordinate scalar at bytes 71-72 (default 1)
  inlines=A:B:S         inline numbers A to B by S, in that order (default 100:109:1)
  xlines=A:B:S          crossline numbers (default 200:211:1)
  order=inline|crossline|shuffled   trace order (default inline)
  rotation=DEG          azimuth of the inline direction (towards higher crosslines; default 0)
  bins=IL:XL            distance between neighbouring inlines and crosslines (default 25:25)
  origin=X:Y            coordinates of the first inline and crossline (default 500000:6000000)
  holes=K               every K-th position of the grid left out
  dups=K                every K-th trace written twice
  decoy=IL:XL           another grid at these bytes: the inline + 1000 and the crossline + 500
  copy=IL:XL            the same inline and crossline numbers at these bytes as well
  counter=BYTE          a running trace counter at BYTE
  text=A|B|...          lines of the textual header
  traces=N, spacing=D   2D line: N traces, D apart; CDP at 21 from 5001, shotpoint at 17
  endian=little         every word written little-endian (default big)
  offsets=A:B:S         pre-stack: every position holds a trace of each offset A to B by S, the
                        offset at bytes 37-40
  offsetorder=gathers|outer   the offsets of each position together (default), or one offset
                        after another over the whole grid
"""
import math
import random
import struct
import sys
import types

import numpy as np
import segyio

SAMPLES = 8


def ibm_bits(value):
    """IEEE double -> IBM System/360 single, truncating."""
    if value == 0:
        return 0
    sign = 0x80000000 if value < 0 else 0
    value = abs(value)
    exponent = 64
    while value >= 1.0:
        value /= 16.0
        exponent += 1
    while value < 1.0 / 16.0:
        value *= 16.0
        exponent -= 1
    return sign | (exponent << 24) | int(value * (1 << 24))


def word_bytes(value, fmt):
    if fmt == "int32":
        return struct.pack(">i", int(value))
    if fmt == "ieee":
        return struct.pack(">f", value)
    if fmt == "ibm":
        return struct.pack(">I", ibm_bits(value))
    raise ValueError(fmt)


def parse(line):
    name, *pairs = line.rstrip("\n").split("\t")
    plan = dict(pair.split("=", 1) for pair in pairs)
    return name, plan


def triple(text):
    a, b, s = (int(v) for v in text.split(":"))
    return list(range(a, b + (1 if s > 0 else -1), s))


def word(text):
    byte, fmt = text.split(":")
    return int(byte), fmt


def text_header(lines):
    text = "".join("C{:2d} {:<76}".format(i + 1, line[:76]) for i, line in enumerate(lines))
    return text.ljust(3200)[:3200]


def grid_traces(plan):
    inlines = triple(plan.get("inlines", "100:109:1"))
    xlines = triple(plan.get("xlines", "200:211:1"))
    order = plan.get("order", "inline")
    if order == "crossline":
        positions = [(il, xl) for xl in xlines for il in inlines]
    else:
        positions = [(il, xl) for il in inlines for xl in xlines]
    if "holes" in plan:
        k = int(plan["holes"])
        positions = [p for i, p in enumerate(positions) if i % k != k // 2]
    if order == "shuffled":
        random.Random(7).shuffle(positions)
    # Traces are (inline, crossline, offset); without offsets the offset is None.
    if "offsets" in plan:
        offsets = triple(plan["offsets"])
        if plan.get("offsetorder", "gathers") == "outer":
            positions = [(il, xl, off) for off in offsets for il, xl in positions]
        else:
            positions = [(il, xl, off) for il, xl in positions for off in offsets]
    else:
        positions = [(il, xl, None) for il, xl in positions]
    if "dups" in plan:
        k = int(plan["dups"])
        doubled = []
        for i, p in enumerate(positions):
            doubled.append(p)
            if i % k == k - 1:
                doubled.append(p)
        positions = doubled
    return inlines, xlines, positions


def grid_xy(plan, inlines, xlines):
    rotation = math.radians(float(plan.get("rotation", "0")))
    bin_il, bin_xl = (float(v) for v in plan.get("bins", "25:25").split(":"))
    ox, oy = (float(v) for v in plan.get("origin", "500000:6000000").split(":"))
    il0, xl0 = min(inlines), min(xlines)
    il_step, xl_step = abs(inlines[1] - inlines[0]), abs(xlines[1] - xlines[0])

    def at(il, xl):
        a = (xl - xl0) / xl_step * bin_xl
        b = (il - il0) / il_step * bin_il
        return (ox + a * math.sin(rotation) + b * math.sin(rotation + math.pi / 2),
                oy + a * math.cos(rotation) + b * math.cos(rotation + math.pi / 2))
    return at


def stored_coordinate(value, fmt, scalar):
    if fmt != "int32":
        return value
    factor = scalar if scalar > 0 else 1.0 / -scalar if scalar < 0 else 1.0
    return round(value / factor)


def write(path, plan, headers, lines):
    layout = types.SimpleNamespace(format=5, samples=list(range(SAMPLES)), tracecount=len(headers),
                                   iline=189, xline=193, endian="big", ext_headers=0)
    with segyio.create(path, layout) as f:
        f.text[0] = text_header(lines)
        f.bin.update(hdt=4000, hns=SAMPLES, format=5, mfeet=1)
        for i in range(len(headers)):
            f.header[i] = {segyio.TraceField.TRACE_SAMPLE_COUNT: SAMPLES,
                           segyio.TraceField.TRACE_SAMPLE_INTERVAL: 4000,
                           segyio.TraceField.TRACE_SEQUENCE_FILE: i + 1}
            f.trace[i] = np.full(SAMPLES, i % 97, dtype=np.float32)
    # Words of every format go straight into the headers segyio wrote.
    trace_size = 240 + 4 * SAMPLES
    with open(path, "r+b") as f:
        for i, words in enumerate(headers):
            for byte, raw in words:
                f.seek(3600 + i * trace_size + byte - 1)
                f.write(raw)
    if plan.get("endian", "big") == "little":
        to_little_endian(path, headers)


def to_little_endian(path, headers):
    """Reverses the bytes of every word written above: the binary header's, the trace header's
    and the samples."""
    trace_size = 240 + 4 * SAMPLES
    data = bytearray(open(path, "rb").read())

    def swap(offset, size):
        data[offset:offset + size] = data[offset:offset + size][::-1]

    for byte in (3217, 3221, 3225, 3255):
        swap(byte - 1, 2)
    for i, words in enumerate(headers):
        start = 3600 + i * trace_size
        for byte, size in [(1, 4), (115, 2), (117, 2)] + [(b, len(raw)) for b, raw in words]:
            swap(start + byte - 1, size)
        for k in range(SAMPLES):
            swap(start + 240 + 4 * k, 4)
    open(path, "wb").write(bytes(data))


def write_3d(name, folder, plan):
    inlines, xlines, positions = grid_traces(plan)
    il_byte, il_fmt = word(plan.get("inline", "189:int32"))
    xl_byte, xl_fmt = word(plan.get("xline", "193:int32"))
    scalar = int(plan.get("scalar", "1"))
    xy = plan.get("xy", "181:int32")
    at = grid_xy(plan, inlines, xlines)
    headers = []
    for i, (il, xl, offset) in enumerate(positions):
        words = [(il_byte, word_bytes(il, il_fmt)), (xl_byte, word_bytes(xl, xl_fmt)),
                 (71, struct.pack(">h", scalar))]
        if offset is not None:
            words.append((37, word_bytes(offset, "int32")))
        if xy != "none":
            x_byte, x_fmt = word(xy)
            x, y = at(il, xl)
            words += [(x_byte, word_bytes(stored_coordinate(x, x_fmt, scalar), x_fmt)),
                      (x_byte + 4, word_bytes(stored_coordinate(y, x_fmt, scalar), x_fmt))]
        if "decoy" in plan:
            a, b = (int(v) for v in plan["decoy"].split(":"))
            words += [(a, word_bytes(il + 1000, "int32")), (b, word_bytes(xl + 500, "int32"))]
        if "copy" in plan:
            a, b = (int(v) for v in plan["copy"].split(":"))
            words += [(a, word_bytes(il, "int32")), (b, word_bytes(xl, "int32"))]
        if "counter" in plan:
            words.append((int(plan["counter"]), word_bytes(i + 1, "int32")))
        headers.append(words)
    write(folder + "/" + name + ".sgy", plan, headers, plan.get("text", "").split("|"))

    distinct = sorted({(il, xl) for il, xl, _ in positions})
    by_inline = {}
    for il, xl in distinct:
        by_inline.setdefault(il, []).append(xl)
    il_values = sorted(by_inline)
    xl_values = sorted({xl for _, xl in distinct})
    il_step, xl_step = abs(inlines[1] - inlines[0]), abs(xlines[1] - xlines[0])
    holes = sum((max(v) - min(v)) // xl_step + 1 - len(v) for v in by_inline.values())
    counts = {}
    for p in positions:
        counts[p] = counts.get(p, 0) + 1
    gathers = {}
    for il, xl, offset in positions:
        gathers.setdefault((il, xl), set()).add(offset)
    truth = {
        "inline_first": il_values[0], "inline_last": il_values[-1], "inline_step": il_step,
        "inline_count": len(il_values),
        "xline_first": xl_values[0], "xline_last": xl_values[-1], "xline_step": xl_step,
        "xline_count": len(xl_values),
        "positions": len(distinct),
        "rectangle": ((il_values[-1] - il_values[0]) // il_step + 1) *
                     ((xl_values[-1] - xl_values[0]) // xl_step + 1),
        "holes": holes,
        "duplicated": sum(1 for c in counts.values() if c > 1),
        "extra": sum(c - 1 for c in counts.values()),
    }
    if "offsets" in plan:
        offsets = sorted({offset for _, _, offset in positions})
        truth.update(offset_first=offsets[0], offset_last=offsets[-1],
                     offset_step=abs(offsets[1] - offsets[0]), offset_count=len(offsets),
                     gathers=sum(1 for g in gathers.values() if len(g) > 1),
                     fewest=min(len(g) for g in gathers.values()),
                     most=max(len(g) for g in gathers.values()))
    if xy != "none":
        bin_il, bin_xl = (float(v) for v in plan.get("bins", "25:25").split(":"))
        rotation = float(plan.get("rotation", "0"))
        truth.update(inline_bin=bin_il, xline_bin=bin_xl, inline_azimuth=rotation % 360,
                     xline_azimuth=(rotation + 90) % 360)
        corners = [(il_values[0], xl_values[0]), (il_values[0], xl_values[-1]),
                   (il_values[-1], xl_values[-1]), (il_values[-1], xl_values[0])]
        for k, (il, xl) in enumerate(corners):
            truth["corner%d_x" % k], truth["corner%d_y" % k] = at(il, xl)
    return truth


def write_2d(name, folder, plan):
    count = int(plan.get("traces", "80"))
    spacing = float(plan.get("spacing", "12.5"))
    rotation = math.radians(float(plan.get("rotation", "30")))
    x_byte, x_fmt = word(plan.get("xy", "181:int32"))
    headers = []
    for i in range(count):
        x = 400000 + i * spacing * math.sin(rotation)
        y = 7000000 + i * spacing * math.cos(rotation)
        headers.append([(21, word_bytes(5001 + i, "int32")), (17, word_bytes(101 + i // 2, "int32")),
                        (71, struct.pack(">h", -100)),
                        (x_byte, word_bytes(stored_coordinate(x, x_fmt, -100), x_fmt)),
                        (x_byte + 4, word_bytes(stored_coordinate(y, x_fmt, -100), x_fmt))])
    write(folder + "/" + name + ".sgy", plan, headers, plan.get("text", "").split("|"))
    return {"traces": count, "spacing": spacing, "cdp_first": 5001, "cdp_last": 5000 + count,
            "sp_first": 101, "sp_last": 101 + (count - 1) // 2}


def write_none(name, folder, plan):
    count = int(plan.get("traces", "50"))
    write(folder + "/" + name + ".sgy", plan, [[] for _ in range(count)],
          plan.get("text", "").split("|"))
    return {"traces": count}


def main():
    plan_path, folder = sys.argv[1], sys.argv[2]
    with open(plan_path) as f:
        for line in f:
            if not line.strip():
                continue
            name, plan = parse(line)
            kind = plan.get("kind", "3d")
            truth = {"3d": write_3d, "2d": write_2d, "none": write_none}[kind](name, folder, plan)
            with open(folder + "/" + name + ".truth", "w") as out:
                for key, value in truth.items():
                    out.write("%s %r\n" % (key, value))


if __name__ == "__main__":
    main()
