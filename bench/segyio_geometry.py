#!/usr/bin/python3
"""Reads with segyio the words the geometry scan reads of every trace once it knows them: the
inline and crossline numbers (bytes 189 and 193), X and Y (181 and 185) and the coordinate
scalar (71). The baseline of the scan's pass over every trace header."""
import sys

import segyio

with segyio.open(sys.argv[1], ignore_geometry=True) as f:
    if len(sys.argv) > 2 and sys.argv[2] == "mmap":
        f.mmap()
    words = [f.attributes(byte)[:] for byte in (189, 193, 181, 185, 71)]
print(len(words[0]), int(words[0].sum()), int(words[1].sum()))
