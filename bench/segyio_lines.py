#!/usr/bin/env python3
"""Reads the inline and xline words (bytes 189 and 193) of every trace with segyio: the
baseline of the 3D navigation writer, which reads those two words and writes two more."""
import sys

import segyio

with segyio.open(sys.argv[1], ignore_geometry=True) as f:
    inlines = f.attributes(segyio.TraceField.INLINE_3D)[:]
    xlines = f.attributes(segyio.TraceField.CROSSLINE_3D)[:]
    print(len(inlines), int(inlines.sum()), int(xlines.sum()))
