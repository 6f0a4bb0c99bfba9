#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Seeds are small files of each kind a target reads, good and bad, among them the inputs that once
made a target fail. Run it again after changing a seed; inputs a fuzzer found are added to the
corpus folders by hand.
"""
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


if __name__ == "__main__":
    main()
