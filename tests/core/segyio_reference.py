#!/usr/bin/python3
"""Independent SEG-Y reader and writer for the cross-checks, using Debian's segyio.

  segyio_reference.py write FOLDER   writes ref<format>.sgy for formats 1, 2 and 5 and
                                     ref<format>.txt with the values it wrote, one per line
  segyio_reference.py read FILE      prints every sample of FILE, one per line, as %.9g

segyio 1.8 writes 16-bit and 8-bit traces with a wrong length, so formats 3 and 8 are checked
the other way round: we write them and segyio reads them.
"""
import sys
import types
import warnings

import numpy as np
import segyio

warnings.simplefilter("ignore")

SAMPLES = 7
TRACES = 4


def values(fmt):
    t = np.arange(TRACES, dtype=np.float64)[:, None]
    s = np.arange(SAMPLES, dtype=np.float64)[None, :]
    v = (s - 3) * (t + 1) * 37.25 + t
    if fmt == 1:
        v = v * 1.0e-3 + 1.0e6 * (s == 2)  # small and large magnitudes for the IBM codec
    if fmt == 2:
        v = np.round(v * 1000.0) - 2**31 * (s == 0)
    return v.astype(np.float32 if fmt in (1, 5) else np.int32)


def write(folder):
    for fmt in (1, 2, 5):
        # The layout segyio.create asks for: an unstructured file of TRACES traces.
        layout = types.SimpleNamespace(format=fmt, samples=list(range(SAMPLES)), tracecount=TRACES,
                                       iline=189, xline=193, endian="big", ext_headers=0)
        v = values(fmt)
        with segyio.create(f"{folder}/ref{fmt}.sgy", layout) as f:
            for i in range(TRACES):
                f.header[i] = {segyio.TraceField.TRACE_SEQUENCE_FILE: i + 1}
                f.trace[i] = v[i]
            f.bin.update(hdt=4000, hns=SAMPLES, format=fmt)
        with open(f"{folder}/ref{fmt}.txt", "w") as out:
            for x in v.ravel():
                out.write("%.9g\n" % x)


def read(path):
    with segyio.open(path, ignore_geometry=True) as f:
        for i in range(f.tracecount):
            for x in f.trace[i]:
                print("%.9g" % x)


if __name__ == "__main__":
    {"write": write, "read": read}[sys.argv[1]](sys.argv[2])
