#!/usr/bin/python3
"""The layout corpus: SEG-Y files in the layouts other programs write, made from one table, and
segyio's reading of those segyio can read.

  layout_corpus.py write FOLDER   writes every file of the table into FOLDER and FOLDER/manifest.txt
  layout_corpus.py dump FOLDER    for each file of the manifest that segyio can read, writes
                                  NAME.dump: per trace, "h BYTE VALUE" for every standard trace
                                  header word and "s VALUE" for every sample (%.9g)

A manifest line is: NAME EXPECT TRACES SAMPLES SEGYIO ENDIAN [| TEXT]
  EXPECT  read or refuse
  SEGYIO  1 when segyio can read the file (big- or little-endian, formats 1, 2, 3, 5, 8, the
          extended headers counted in bytes 3505-3506, nothing after the last trace)
  TEXT    for a refused file, words its refusal must contain

In every file that reads, trace t (1-based) holds samples k + 10 t (k = 0, 1, ...), and its
header: bytes 1-4 and 5-8 the trace number, 37-40 the offset -100 t, 71-72 the scalar -100,
115-116 the samples, 117-118 the interval, 181-184 1000 + t.
"""
import itertools
import os
import struct
import sys
import warnings

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "headers"))
from geometry_cubes import ibm_bits  # noqa: E402  (the IBM encoder the geometry cubes use)

TRACES = 5
SAMPLES = 20
INTERVAL = 4000

# Format code: (bytes per sample in revision 0/1, in revision 2, struct code or None, float)
FORMATS = {
    1: (4, 4, None, True),  # IBM float, encoded below
    2: (4, 4, "i", False),
    3: (2, 2, "h", False),
    5: (4, 4, "f", True),
    6: (4, 8, None, True),  # 4-byte IEEE before revision 2, 8-byte from it on
    7: (0, 3, None, False),  # 24-bit signed
    8: (1, 1, "b", False),
    9: (0, 8, "q", False),
    10: (0, 4, "I", False),
    11: (0, 2, "H", False),
    12: (0, 8, "Q", False),
    15: (0, 3, None, False),  # 24-bit unsigned
    16: (0, 1, "B", False),
}


def word(value, size, order, signed=True):
    """A header or sample word of `size` bytes in the file's byte order."""
    raw = value.to_bytes(size, "big", signed=signed)
    if order == "little":
        return raw[::-1]
    if order == "pairs" and size % 2 == 0:
        return b"".join(raw[i + 1:i + 2] + raw[i:i + 1] for i in range(0, size, 2))
    return raw


def sample_size(fmt, revision):
    """Bytes per sample; a code of a later revision in an older file keeps its later size."""
    return FORMATS[fmt][1] if revision >= 2 or FORMATS[fmt][0] == 0 else FORMATS[fmt][0]


def sample_bytes(fmt, revision, value, order):
    size = sample_size(fmt, revision)
    code = FORMATS[fmt][2]
    if fmt == 1:
        return word(ibm_bits(value), 4, order, signed=False)
    if fmt == 6 and size == 8:
        return word(struct.unpack(">Q", struct.pack(">d", value))[0], 8, order, signed=False)
    if fmt in (5, 6):
        return word(struct.unpack(">I", struct.pack(">f", value))[0], 4, order, signed=False)
    if fmt in (7, 15):
        return word(int(value), 3, "little" if order == "little" else "big", signed=fmt == 7)
    return word(int(value), size, order, signed=code.islower())


def text_block(text, encoding):
    block = text.ljust(3200)[:3200]
    return block.encode("cp037" if encoding == "ebcdic" else "ascii")


def card_header(encoding):
    lines = "".join(("C%2d LAYOUT CORPUS" % i).ljust(80) for i in range(1, 41))
    return text_block(lines, encoding)


def make(order="big", fmt=5, revision=0, minor=0, marker=False, extended=0, variable=False,
         count_word=None, encoding="ebcdic", additional=0, trailer=0, revision_bytes=None,
         stanza=False):
    """The bytes of one file. `count_word` overrides bytes 3505-3506 (None: the true count, in a
    revision 1 or later file; nothing in a revision 0 one)."""
    binary = bytearray(400)

    def put(offset, value, length, signed=True):
        binary[offset:offset + length] = word(value, length, order, signed)

    put(16, INTERVAL, 2)
    put(20, SAMPLES, 2)
    put(24, fmt, 2)
    if revision_bytes is not None:
        binary[300:302] = bytes(revision_bytes)
    elif revision == 1:
        put(300, 0x0100, 2)
    elif revision >= 2:
        binary[300] = revision
        binary[301] = minor
    if marker:
        put(96, 16909060, 4, signed=False)
    if revision >= 2:
        if additional:
            if minor >= 1:
                put(306, additional, 2)
            else:
                put(306, additional, 4)
        put(328, trailer, 4)
    if count_word is not None:
        put(304, count_word, 2)
    elif revision >= 1:
        put(304, -1 if variable else extended, 2)

    out = bytearray(card_header(encoding)) + binary
    for b in range(extended):
        if variable and b + 1 == extended:
            out += text_block("((SEG: EndText))", encoding)
        elif stanza and b == 0:
            out += text_block("((SEG:Layout:text/xml))<?xml version=\"1.0\"?><layout/>", encoding)
        else:
            out += text_block("C 1 EXTENDED TEXTUAL HEADER %d" % (b + 1), encoding)
    for t in range(1, TRACES + 1):
        header = bytearray(240)

        def head(offset, value, length):
            header[offset:offset + length] = word(value, length, order)

        head(0, t, 4)
        head(4, t, 4)
        head(36, -100 * t, 4)
        head(70, -100, 2)
        head(114, SAMPLES, 2)
        head(116, INTERVAL, 2)
        head(180, 1000 + t, 4)
        out += header
        for a in range(additional):
            extra = bytearray(240)
            extra[156:158] = word(additional, 2, order)
            out += extra
        for k in range(SAMPLES):
            out += sample_bytes(fmt, revision, k + 10 * t, order)
    for r in range(trailer):
        out += text_block("TRAILER RECORD %d" % (r + 1), encoding)
    return bytes(out)


def table():
    """(name, bytes, expect, segyio-readable, endian, refusal words) for every file."""
    rows = []
    # Every byte order x every format segyio knows x revision x extended textual headers.
    for order, fmt, revision, ext in itertools.product(
            ("big", "little", "pairs"), (1, 2, 3, 5, 8), (0, 1, 2), ("none", "two", "endtext")):
        marker = revision == 2
        extended = {"none": 0, "two": 2, "endtext": 3}[ext]
        variable = ext == "endtext"
        # A revision 0 file counts its headers too, as many writers do.
        count = (-1 if variable else extended) if revision == 0 and extended else None
        data = make(order, fmt, revision, marker=marker, extended=extended, variable=variable,
                    count_word=count, encoding="ascii" if order == "little" else "ebcdic")
        readable = order != "pairs" and not variable
        rows.append(("%s-f%d-r%d-%s" % (order, fmt, revision, ext), data, "read", readable,
                     order, ""))
    # Revision 2's own formats and words, in each byte order.
    for order, fmt in itertools.product(("big", "little", "pairs"), (6, 7, 9, 10, 11, 12, 15, 16)):
        rows.append(("%s-f%d-r2" % (order, fmt),
                     make(order, fmt, 2, marker=True), "read", False, order, ""))
    for order in ("big", "little", "pairs"):
        rows.append(("%s-r21-additional-trailer" % order,
                     make(order, 5, 2, 1, marker=True, additional=1, trailer=2, extended=1),
                     "read", False, order, ""))
    # The traps.
    rows += [
        ("trap-le-rev1-bytes", make("little", 2, 1, extended=1, revision_bytes=(1, 0)),
         "read", True, "little", ""),
        ("trap-le-rev2-unmarked", make("little", 2, 2, extended=1), "read", True, "little", ""),
        ("trap-le-endtext", make("little", 2, 1, extended=3, variable=True,
                                 revision_bytes=(1, 0)), "read", False, "little", ""),
        ("trap-le-xml-stanza", make("little", 2, 2, extended=1, stanza=True, encoding="ascii"),
         "read", True, "little", ""),
        ("trap-rev0-count", make("big", 5, 0, extended=4, count_word=4), "read", True, "big", ""),
        ("trap-rev0-endtext", make("big", 5, 0, extended=3, variable=True, count_word=-1),
         "read", False, "big", ""),
        ("trap-rev0-stray-count", make("big", 5, 0, count_word=2), "read", False, "big", ""),
        ("trap-rev1-stray-count", make("big", 5, 1, count_word=2), "read", False, "big", ""),
        ("trap-number-two-f6", make("big", 6, 2, revision_bytes=(0, 2)), "read", False, "big", ""),
        ("trap-rev20-short-count", make("big", 5, 2, 1, marker=True, additional=1,
                                        revision_bytes=(2, 0)), "read", False, "big", ""),
    ]
    # Files to refuse, and what the refusal must say.
    seismic_unix = b"".join(
        word(t, 4, "little") + bytes(110) + word(SAMPLES, 2, "little") +
        word(INTERVAL, 2, "little") + bytes(122) +
        b"".join(struct.pack("<f", k + 10.0 * t) for k in range(SAMPLES))
        for t in range(1, 41))
    headers_only = make("big", 5, 0)[:3600]
    cut_short = make("big", 5, 1, extended=1)[:-100]
    rows += [
        ("refuse-seismic-unix", seismic_unix, "refuse", False, "little",
         "It looks like a Seismic Unix file"),
        ("refuse-headers-only", headers_only, "refuse", False, "big",
         "The file holds no traces"),
        ("refuse-cut-short", cut_short, "refuse", False, "big",
         "possible: variable trace length"),
        ("refuse-le-code-10", make("little", 10, 1), "refuse", False, "little",
         "Unknown sample code 10"),
    ]
    return rows


def write(folder):
    with open(os.path.join(folder, "manifest.txt"), "w") as manifest:
        for name, data, expect, readable, endian, words in table():
            with open(os.path.join(folder, name + ".sgy"), "wb") as f:
                f.write(data)
            line = "%s %s %d %d %d %s" % (name, expect, TRACES, SAMPLES, int(readable), endian)
            if words:
                line += " | " + words
            manifest.write(line + "\n")


def dump(folder):
    import segyio
    warnings.simplefilter("ignore")
    with open(os.path.join(folder, "manifest.txt")) as manifest:
        for line in manifest:
            name, expect, _, _, readable, endian = line.split("|")[0].split()
            if readable != "1":
                continue
            with segyio.open(os.path.join(folder, name + ".sgy"), ignore_geometry=True,
                             endian=endian) as f, \
                    open(os.path.join(folder, name + ".dump"), "w") as out:
                out.write("traces %d\n" % f.tracecount)
                for i in range(f.tracecount):
                    out.write("trace %d\n" % (i + 1))
                    for field, value in f.header[i].items():
                        out.write("h %d %d\n" % (int(field), value))
                    for x in f.trace[i]:
                        out.write("s %.9g\n" % x)


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])
