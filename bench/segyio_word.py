#!/usr/bin/python3
"""Reads one trace-header word of every trace with segyio: the baseline for recalculating a
header word. Prints the trace count and the seconds spent after start-up."""
import sys
import time

import segyio

start = time.perf_counter()
with segyio.open(sys.argv[1], ignore_geometry=True) as f:
    words = f.attributes(int(sys.argv[2]))[:]
print(len(words), f"{time.perf_counter() - start:.4f}")
