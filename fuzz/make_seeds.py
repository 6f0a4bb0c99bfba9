#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Seeds are small files of each kind a target reads, good and bad, among them the inputs that once
made a target fail. Run it again after changing a seed; inputs a fuzzer found are added to the
corpus folders by hand.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def segy(samples=4, fmt=1, interval=2000, traces=2, revision=0, extended=0, size=4,
         counts=None):
    text = bytes([0x40]) * 3200
    binary = bytearray(400)
    struct.pack_into(">h", binary, 16, interval)
    struct.pack_into(">H", binary, 20, samples & 0xFFFF)
    struct.pack_into(">h", binary, 24, fmt)
    struct.pack_into(">H", binary, 300, revision)
    struct.pack_into(">H", binary, 304, extended & 0xFFFF)
    out = bytearray(text + bytes(binary))
    for t in range(traces):
        n = samples if counts is None else counts[t]
        header = bytearray(240)
        struct.pack_into(">i", header, 0, t + 1)
        struct.pack_into(">i", header, 180, 1000 * (t + 1))
        struct.pack_into(">H", header, 114, n & 0xFFFF)
        out += header + bytes((t * 7 + i) & 0xFF for i in range(n * size))
    return bytes(out)


def layout_segy(order="<", samples=4, fmt=5, traces=2, revision=(2, 0), marker=True,
                extended=0, variable=False, additional=0, trailer=0, ascii_text=False,
                declared=0):
    """A file in another layout: byte order "<" (little) or ">" (big), revision 2 words, extended textual headers, additional trace headers and trailer records."""
    o = order
    size = {1: 4, 2: 4, 3: 2, 5: 4, 6: 8, 7: 3, 8: 1, 9: 8, 10: 4, 11: 2, 12: 8, 15: 3, 16: 1}[fmt]
    if revision[0] < 2 and fmt == 6:
        size = 4
    text = (b"C 1 ASCII TEXT" + b" " * 3186) if ascii_text else bytes([0xC3, 0x40, 0xF1]) + bytes([0x40]) * 3197
    binary = bytearray(400)
    struct.pack_into(o + "h", binary, 16, 4000)
    struct.pack_into(o + "H", binary, 20, samples & 0xFFFF)
    struct.pack_into(o + "h", binary, 24, fmt)
    binary[300], binary[301] = revision
    if marker:
        struct.pack_into(o + "I", binary, 96, 16909060)
    struct.pack_into(o + "h", binary, 304, -1 if variable else extended)
    struct.pack_into(o + "I", binary, 306, additional)
    struct.pack_into(o + "Q", binary, 312, declared)
    struct.pack_into(o + "i", binary, 328, trailer)
    out = bytearray(text + bytes(binary))
    for b in range(extended):
        block = b"((SEG: EndText))" if variable and b == extended - 1 else b"EXTENDED"
        out += block + b" " * (3200 - len(block))
    for t in range(traces):
        header = bytearray(240 * (1 + additional))
        struct.pack_into(o + "i", header, 0, t + 1)
        struct.pack_into(o + "H", header, 114, samples & 0xFFFF)
        if additional:
            struct.pack_into(o + "H", header, 240 + 156, additional)
        out += header + bytes((t * 7 + i) & 0xFF for i in range(samples * size))
    out += b"T" * (3200 * trailer)
    return bytes(out)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def header_prefix(byte, fmt, start, window, first, last, ft, lt):
    return struct.pack("<BBhHddhh", byte, fmt, start, window, first, last, ft, lt)


def main():
    write("segy_file", "good-ibm", segy())
    write("segy_file", "int16", segy(fmt=3, size=2))
    write("segy_file", "int8", segy(fmt=8, size=1, traces=3))
    write("segy_file", "no-samples", segy(samples=0))
    write("segy_file", "trailing-bytes", segy() + b"\x01\x02\x03")
    write("segy_file", "headers-only", segy(traces=0))
    write("segy_file", "interval-zero", segy(interval=0))
    write("segy_file", "format-4", segy(fmt=4))
    write("segy_file", "format-7", segy(fmt=7))
    write("segy_file", "many-samples-short", segy(samples=65535, traces=0) + bytes(300))
    write("segy_file", "little-endian", layout_segy(revision=(0, 0), marker=False))
    write("segy_file", "rev2-little-ascii-extended",
          layout_segy(ascii_text=True, extended=2))
    write("segy_file", "rev2-variable-extended", layout_segy(order=">", extended=3, variable=True))
    write("segy_file", "rev2-doubles-trailer", layout_segy(order=">", fmt=6, trailer=1, declared=2))
    write("segy_file", "rev2-additional-headers", layout_segy(additional=1, fmt=7))
    write("segy_file", "rev2-trailer-past-the-end", layout_segy(trailer=9))

    header = "c\r\n2\t;nr. of columns\r\n2\t;nr. of rows\r\nTRUE TRUE TRUE FALSE\t;x\r\n"
    write("polygon_file", "good", header + "\tEasting\tNorthing\r\n"
          "0\t(.;#;.)\t      450000\t     6700000\r\n0\t(.;#;.)\t###\tNAN\r\n")
    write("polygon_file", "nul-in-record",
          header + "\tEasting\tNorthing\r\n0 a 1 2\r\n0 b \x00 4\r\n")
    write("polygon_file", "huge-row-count", "c\n1000\n10000000\nTRUE FALSE TRUE FALSE\n0\n")
    write("polygon_file", "huge-value", header + "\tEasting\tNorthing\r\n"
          "0\t(.;#;.)\t" + "1" + "0" * 63 + "\t1\r\n0\t(.;#;.)\t1\t2\r\n")
    write("polygon_file", "quoted-names",
          header + '\t"East ""x"""\t"North\tY"\r\n0 a 1 2\r\n0 b 3 4\r\n')
    write("polygon_file", "vartypes",
          "c\n2\n1\nTRUE TRUE FALSE TRUE\n a b\n0 1 2\n<VARTYPES>\n")

    for name, text in [("list", "1-5,7,9-8"), ("descending", "10-1"),
                       ("largest", "0-2147483647"), ("bad", "1-,x"), ("blanks", " 3 - 4 ; 6")]:
        write("trace_ranges", name, b"\x10" + text.encode())

    small = segy(traces=6)
    write("header_tools", "cdp-x", header_prefix(181, 0, 1, 10, 5.0, 50.0, 1, 6) + small)
    write("header_tools", "last-word", header_prefix(239, 3, 3, 2, -1.0, 1.0, 6, 1) + small)
    write("header_tools", "float-overflow",
          header_prefix(189, 2, 1, 0, -3.4e38, 3.4e38, 1, 2) + small)
    write("header_tools", "outside", header_prefix(238, 1, -5, 65535, 0.0, 0.0, 0, 0) + small)

    # The geometry scan: two words to judge, then a file. A grid of 3 inlines by 4 crosslines at
    # 189 and 193 with X and Y at 181 and 185, a textual header naming them; the same without
    # its words; and a grid whose inline numbers are IEEE floats, with a duplicate.
    def grid(float_inlines=False, words=True, duplicate=False):
        data = bytearray(segy(traces=13 if duplicate else 12))
        text = "INLINE BYTE 189 XLINE 193-196 CDP X 181 CDP Y 185".ljust(80)
        data[0:80] = text.encode("cp500")
        for t in range(len(data[3600:]) // 256):
            at = 3600 + t * 256
            il, xl = 100 + min(t, 11) // 4, 10 + min(t, 11) % 4
            if not words:
                il = xl = 0
            struct.pack_into(">f" if float_inlines else ">i", data, at + 188, il)
            struct.pack_into(">i", data, at + 192, xl)
            struct.pack_into(">ii", data, at + 180, 500000 + 25 * xl, 6000000 + 25 * il)
        return bytes(data)
    write("geometry", "grid", struct.pack("<BBBB", 189, 0, 193, 0) + grid())
    write("geometry", "no-words", struct.pack("<BBBB", 197, 0, 201, 3) + grid(words=False))
    write("geometry", "float-inlines",
          struct.pack("<BBBB", 238, 2, 239, 1) + grid(float_inlines=True, duplicate=True))
    write("geometry", "headers-only", struct.pack("<BBBB", 1, 1, 1, 1) + segy(traces=0))

    write("repairs", "variable", b"\x01" + segy(samples=4, traces=3, counts=[4, 6, 2]))
    write("repairs", "revision0-junk-count",
          b"\x05" + segy(traces=3, counts=[4, 5, 4], extended=0x0100))
    write("repairs", "revision1-no-end-block",
          b"\x01" + segy(traces=2, revision=0x0100, extended=-1))
    end_block = "((SEG:EndText))".encode("cp500") + bytes([0x40]) * (3200 - 15)
    with_block = segy(traces=2, revision=0x0100, extended=-1)
    write("repairs", "revision1-end-block",
          b"\x01" + with_block[:3600] + end_block + with_block[3600:])
    write("repairs", "zero-sample-trace", b"\x02" + segy(traces=3, counts=[4, 0, 4]))
    write("repairs", "format-4", b"\x01" + segy(fmt=4, counts=[4, 5]))
    write("repairs", "headers-only", b"\x01" + segy(traces=0))

    # Navigation files: a layout byte (bit 0 the preset, bit 1 tabs of 4, bit 2 no skipped
    # lines), then the file.
    def ukooa(name, sp, e, n):
        return "%-16s%8s%20s%8s%8s" % (name, sp, "", e, n)
    rows = [ukooa("L100", sp, 450000 + 25 * sp, 6700000 - 10 * sp) for sp in (100, 110, 120)]
    rows += [ukooa("l100", 110, 1, 2), ukooa("L10", 5, 7.5, 8.25), ""]
    write("navigation_file", "ukooa", b"\x00" + "\r\n".join(rows).encode())
    write("navigation_file", "ukooa-lf-tabs", b"\x02" + "\n".join(
        ["L7\t\t     12" + " " * 20 + "  1000.5  2000.5"] + rows).encode())
    write("navigation_file", "bad-number", b"\x00" + ukooa("L1", "1x0", 1, 2).encode())
    p1 = ["H0100 header line %d" % i for i in range(36)]
    p1 += ["%-1s%-12s%-6s%14s%-8s%9s" % ("S", "LINE-A", "", "101", "", "") + "%9s%9s" % (500000, 6000000)]
    write("navigation_file", "seg-p1", b"\x01" + "\r\n".join(p1).encode())
    write("navigation_file", "seg-p1-no-skip", b"\x05" + "\r\n".join(p1[36:]).encode())

    # The expression language: a mode byte (bit 0: run the recalculation too, bits 1-6 the
    # formats), H1 to SAMPINT, the H1 and H3 bytes, then the text.
    def expression(mode, text, h1=12.5, h2=-3, h1byte=8, h3byte=24):
        return struct.pack("<BdiHHhBB", mode, h1, h2, 7, 1000, 2000, h1byte, h3byte) + \
            text.encode("latin-1")
    for name, mode, text in [("arithmetic", 1, "h1 * 2 + TN"), ("functions", 0,
                             "abs(h2) + frac(3.5) + arctan(1) + round(2.5) + sqr(pi)"),
                             ("power", 3, "2^3^2 - -1"), ("sqrt-negative", 1, "sqrt(h2)"),
                             ("division-by-zero", 1, "1/(tn-7)"), ("overflow", 0, "2^1024"),
                             ("unbalanced", 0, "((1)"), ("unknown-name", 0, "h4 + 1"),
                             ("closing-equals", 5, " nsamp*sampint = "), ("empty", 1, ""),
                             ("int16-result", 0x41, "h1 * 10000")]:
        write("expression", name, expression(mode, text))

    # The datum list (mode 0) and angles (1 longitude, 2 latitude).
    header = "# dataset: EPSG test\n# code\ta\trf\ttx\tty\ttz\trx\try\trz\tds\tname\n"
    wge = "WGE\t6378137\t298.257223563\t0\t0\t0\t0\t0\t0\t0\tWorld Geodetic System 1984\n"
    write("datum_list", "two-datums", b"\x00" + (header + wge +
          "WGC\t6378135\t298.26\t0\t0\t4.5\t0\t0\t0.554\t0.2263\tWGS 72\r\n").encode())
    write("datum_list", "sphere", b"\x00" + "SPH\t6370997\t0\t0\t0\t0\t0\t0\t0\t0\tSphere\n".encode())
    write("datum_list", "bad-line", b"\x00" + (header + wge + "TOOLONGCODE\t1\t2\n").encode())
    write("datum_list", "flattening-one", b"\x00" + "X\t6378137\t1\t0\t0\t0\t0\t0\t0\t0\tx\n".encode())
    for name, mode, text in [("longitude-dms", 1, "12 30 15.5E"), ("longitude-west", 1, "179:59:59W"),
                             ("longitude-360", 1, "360"), ("longitude-beyond", 1, "-180 0 1"),
                             ("latitude", 2, "-45/30/00"), ("latitude-north", 2, "89 59 59.999N"),
                             ("latitude-91", 2, "91"), ("latitude-sign-and-letter", 2, "-10S")]:
        write("datum_list", name, bytes([mode]) + text.encode())

    # param.ini (even mode: a layout to write, then the file) and the ASCII columns (odd mode:
    # column, width, decimals, value in thousandths, then a line).
    def layout(name, values, ini):
        return struct.pack("<BB", 0, len(name) - 1) + bytes(ord(c) - ord("a") for c in name) + \
            struct.pack("<hhhhhbbih", *values) + ini.encode("latin-1")
    ini = ("[Other]\r\nkey=1\r\n[FormatXY_utm]\r\nname=utm\r\nskiplines=2\r\n"
           "firstcolumnx=10\r\nwidthx=12\r\nscalerin=0.3048\r\n[FormatXY_geo]\r\n")
    write("xy_formats", "add", layout("new", (1, 5, 20, 10, 10, 2, 3, 64, 1024), ini))
    write("xy_formats", "replace", layout("utm", (0, 1, 1, 1, 1, 0, 0, -64, 0), ini))
    write("xy_formats", "empty-file", layout("a", (-1, -5, 0, 99, 32767, -1, 127, 1, 1), ""))
    write("xy_formats", "twice", layout("geo", (3, 1, 2, 3, 4, 5, 6, 7, 8),
                                        "[FormatXY_geo]\nwidthx=4\n[FormatXY_geo]\nwidthx=5\n"))
    write("xy_formats", "columns", struct.pack("<BBBBi", 1, 10, 12, 2, 123456789) +
          b"L1  \t  500000.00  6100000.00")
    write("xy_formats", "columns-beyond-line", struct.pack("<BBBBi", 3, 60, 4, 0, -5) + b"short\tline")

    # The signal tools: tool (0 clip, 1 scale, 2 AGC, 3 filter, 4 resample), format, samples,
    # traces, interval, four frequencies, a choice byte, a real and two whole numbers, then the
    # sample bytes.
    def signal(tool, fmt_index, samples, traces, interval, freqs, choice, real, whole, whole2,
               values):
        return struct.pack("<BBBBHffffBdII", tool, fmt_index, samples, traces, interval, *freqs,
                           choice, real, whole, whole2) + values
    sine = b"".join(struct.pack(">f", 1000 * math.sin(2 * math.pi * 12 * k * 0.004))
                    for k in range(150))
    write("signal_tools", "filter-defaults", signal(3, 3, 150, 3, 4000, (5, 10, 60, 90), 1, 0, 0,
                                                     0, sine))
    write("signal_tools", "filter-narrow-low-cut", signal(3, 3, 150, 3, 4000, (9.8, 10, 60, 90),
                                                           1, 0, 0, 0, sine))
    write("signal_tools", "filter-near-largest-float",
          signal(3, 3, 4, 2, 4000, (5, 10, 60, 90), 0, 0, 0, 0, struct.pack(">f", 3e38) * 4))
    write("signal_tools", "filter-amplitudes", signal(3, 3, 150, 1, 2000, (5, 10, 60, 90), 3, 0,
                                                       0x80000CCC, 0x0CCCF333, sine))
    write("signal_tools", "resample-finer", signal(4, 3, 150, 2, 4000, (0, 0, 0, 0), 4, 0, 0,
                                                    1000 << 8, sine))
    write("signal_tools", "resample-coarser-new-tfs", signal(4, 0, 150, 2, 2000, (0, 0, 0, 0), 7,
                                                              0, 100, 3000 | 8000 << 8, sine))
    write("signal_tools", "agc", signal(2, 3, 150, 4, 4000, (0, 0, 0, 0), 0, 0.1, 0, 0, sine))
    write("signal_tools", "clip-value", signal(0, 1, 150, 2, 4000, (0, 0, 0, 0), 1, 500, 0, 0,
                                                sine))
    write("signal_tools", "scale-trace-rms", signal(1, 2, 150, 3, 4000, (0, 0, 0, 0), 3, 0, 0, 0,
                                                     sine))

    # The 3D tools: the cube's shape, the inlines' forms, the ranges and a polygon (see
    # grid3d_fuzz.cpp for the order of the bytes).
    def cube(shape, base, gap, forms, ranges, tail):
        return struct.pack("<Bbb", shape, base, gap) + \
            b"".join(struct.pack("<Bb", f, x) for f, x in forms) + bytes([ranges]) + tail
    forms = [(6 | 0 << 3, 1), (6 | 1 << 3, 1), (5, 2), (6, 1)]
    write("grid3d", "subset-xline-range", cube(3, 10, 1, forms[:4], 1 | 4,
                                               struct.pack("<bBBbBBB", 0, 5, 1, 2, 3, 1, 0)))
    write("grid3d", "subset-xlines-out-of-order", cube(3, 10, 1, [(6 | 0x80, 1)] * 4, 1 | 4,
                                                       struct.pack("<bBBbBBB", 0, 5, 1, 2, 3, 1, 0)))
    write("grid3d", "subset-polygon", cube(3, 10, 2, forms, 0x40,
                                           struct.pack("<bBBbBBB", 0, 5, 1, 0, 3, 1, 4) +
                                           bytes([0, 0, 40, 0, 40, 60, 0, 60])))
    write("grid3d", "blank-descending", cube(3 | 8, 10, 1, forms, 0x80 | 1,
                                             struct.pack("<bBBbBBB", 0, 5, 2, 0, 3, 1, 3) +
                                             bytes([0, 0, 30, 0, 30, 40])))
    write("grid3d", "subset-to-largest-inline", cube(3, 10, 3, forms, 1 | 2,
                                                     struct.pack("<bBbBBB", 0, 1, 0, 3, 1, 0)))
    write("grid3d", "pad-rectangle", cube(2, 10, 1, forms[:3], 0x20 | 0x40,
                                          struct.pack("<bBBbBBB", -1, 4, 1, 0, 8, 1, 0)))
    write("grid3d", "pad-to-largest-xline", cube(2, 10, 1, forms[:3], 0x20 | 0x40 | 8,
                                                 struct.pack("<bBBbBB", 0, 2, 1, 0, 1, 0)))
    write("grid3d", "pad-missing-xlines", cube(3 | 0x10, 10, 2, [(3 | 2 << 3, 5), (6 | 0x40, 1),
                                                              (4 | 0x20, 9), (2, 0)], 0x20,
                                               struct.pack("<bBBbBBB", 0, 9, 1, 0, 3, 2, 0)))
    write("grid3d", "get-xline-range", cube(3, 10, 2, forms, 0x10 | 1,
                                            struct.pack("<bBBbBBB", -5, 20, 1, 0, 3, 1, 0)))

    # The navigation writers and the datum conversion: the tool, the trace count, then the
    # settings (whose bytes also fill the traces). Byte positions: 3 + 16 * (position - 1)
    # stands for that position (see BytePosition).
    def position(p):
        return 3 + 16 * (p - 1)
    write("nav_writers", "nav2d", struct.pack("<BBBHbBHHB", 4, 6, 0, position(17), 1, 0,
                                              position(73), position(77), 3) +
          struct.pack("<hii", 400, 4000000, 8000000) + struct.pack("<hii", 440, 4080000, 8010000) +
          struct.pack("<hii", -400, 0, 0) + bytes(range(64)))
    write("nav_writers", "nav2d-smallest-int", struct.pack("<BBBHbBHHB", 0, 3, 0, position(17), 1, 0,
                                                           2, position(77), 2) + bytes(range(32)))
    write("nav_writers", "nav3d", struct.pack("<BB", 1, 5) +
          struct.pack("<HBHBHBHB", position(197), 0, position(201), 0, position(73), 0,
                      position(77), 2) +
          struct.pack("<bbii", 1, 1, 4000, 8000) + struct.pack("<bbii", 1, 9, 4400, 8000) +
          struct.pack("<bbii", 7, 1, 4000, 8600) + bytes(range(40)))
    write("nav_writers", "convert", struct.pack("<BB", 2, 4) +
          struct.pack("<HHHHBBBBhh", position(73), position(77), position(81), position(85), 0,
                      2, 0, 1, 10, -10) + bytes(range(200, 256)))
    write("nav_writers", "convert-largest-position", struct.pack("<BB", 2, 2) +
          struct.pack("<HHHHBBBBhh", 1 | 7 << 4, position(77), position(81), position(85), 1,
                      1, 2, 3, 0, 0))

    # The command line: the subcommand's index, then the arguments separated by NUL; "@0" the
    # 2D line, "@1" the cube, "@2" the navigation file, "@3" the polygon, "@4" and "@5" outputs.
    commands = ["validate", "headers", "graph", "interpolate", "cut", "cut-batch", "concat",
                "concat-many", "null", "report", "clip", "scale", "agc", "filter", "resample",
                "recalculate", "jpeg", "cut3d", "pad3d", "write-nav3d", "convert", "histogram",
                "write-nav2d", "duplicates"]
    def cli(name, *arguments):
        return bytes([commands.index(name)]) + b"\x00".join(a.encode() for a in arguments)
    for name, arguments in [
            ("validate", ["@0", "@1"]),
            ("headers", ["--set", "238:int32:1:1", "--first-trace", "1", "--last-trace", "12", "@0"]),
            ("headers", ["--traces", "--first-trace", "2", "--last-trace", "3", "@0"]),
            ("cut", ["--first-trace", "2", "--last-trace", "9", "@0", "@4"]),
            ("cut-batch", ["--polygon", "@3", "@1"]),
            ("concat", ["@0", "@1", "@4"]),
            ("null", ["--first-sample", "3", "@0"]),
            ("report", ["@0", "@4"]),
            ("clip", ["--set-value", "50", "@0"]),
            ("scale", ["--use", "trace-rms", "@0"]),
            ("agc", ["--agc-window", "0.01", "@0"]),
            ("filter", ["--fstoplo", "9.8", "--fpasslo", "10", "@0"]),
            ("filter", ["--astoplo", "0.5", "--apasslo", "0.4", "@0"]),
            ("resample", ["--sample-interval", "1000", "--tfs", "-20", "@0"]),
            ("recalculate", ["--expression", "h1 + tn", "--h1-byte", "9", "--h3-byte", "25", "@0"]),
            ("jpeg", ["--output-folder", "missing", "@0"]),
            ("cut3d", ["--last-inline", "2147483647", "--first-inline", "1", "@1", "@4"]),
            ("cut3d", ["--xline-decimation", "2", "@1", "@4"]),
            ("cut3d", ["--inline-format", "ieee", "@1", "@4"]),
            ("pad3d", ["--first-xline", "1", "--last-xline", "2147483647", "@1", "@4"]),
            ("pad3d", ["--missing-xlines", "--first-inline", "-2147483648", "--last-inline",
                       "2147483647", "@1", "@4"]),
            ("write-nav3d", ["--point1", "1:1:500000:6100000", "--point2", "1:4:500075:6100000",
                             "--point3", "3:1:500000:6100020", "--yes", "@1"]),
            ("convert", ["--x-byte-in", "2147483647", "@0"]),
            ("convert", ["@0"]),
            ("histogram", ["@0"]),
            ("write-nav2d", ["--line", "line", "--tab-size", "2147483647", "@2", "@0"]),
            ("write-nav2d", ["--x-byte-loc", "-2147483648", "@2", "@0"]),
            ("write-nav2d", ["@2", "@0"]),
            ("duplicates", ["--byte-loc", "21", "@0"])]:
        write("cli_options", "-".join([name] + [a.strip("-@").replace(":", "")[:12]
                                              for a in arguments[:2]]), cli(name, *arguments))


if __name__ == "__main__":
    main()
