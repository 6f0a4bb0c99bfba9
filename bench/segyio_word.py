#!/usr/bin/python3
"""Reads one trace header word (the byte given, default 17) of every trace with segyio: the
baseline for the header tools that visit every trace."""
import sys

import segyio

byte = int(sys.argv[2]) if len(sys.argv) > 2 else 17
with segyio.open(sys.argv[1], ignore_geometry=True) as f:
    words = f.attributes(byte)[:]
print(len(words))
