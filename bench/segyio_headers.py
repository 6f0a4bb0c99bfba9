#!/usr/bin/python3
"""Reads the trace header words at bytes 1, 73 and 77 of every trace with segyio: the baseline
for the trace-header report benchmark."""
import sys

import segyio

with segyio.open(sys.argv[1], ignore_geometry=True) as f:
    words = [f.attributes(byte)[:] for byte in (1, 73, 77)]
print(len(words[0]))
