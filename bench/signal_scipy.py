"""The SciPy baseline of bench/signal.sh, end to end on a SEG-Y file: segyio reads the traces,
SciPy filters or resamples them, segyio writes them back.

    signal_scipy.py filter PATH POLESLO F3DBLO POLESHI F3DBHI
        the two Butterworth stages forward and backward (sosfiltfilt), in place
    signal_scipy.py resample PATH OUTPUT
        resample_poly(x, 1, 2) of every trace into a new file at twice the interval
"""
import sys

import numpy as np
import segyio
from scipy import signal

CHUNK = 4096  # traces per block: the whole file need not fit in memory


def filter_file(path, poles_lo, f3db_lo, poles_hi, f3db_hi):
    low_cut = signal.butter(poles_lo, 2 * f3db_lo, btype="high", output="sos")
    high_cut = signal.butter(poles_hi, 2 * f3db_hi, btype="low", output="sos")
    with segyio.open(path, "r+", ignore_geometry=True) as f:
        n = f.tracecount
        for start in range(0, n, CHUNK):
            stop = min(start + CHUNK, n)
            block = f.trace.raw[start:stop]
            block = signal.sosfiltfilt(low_cut, block, axis=1)
            block = signal.sosfiltfilt(high_cut, block, axis=1)
            for i in range(start, stop):
                f.trace[i] = block[i - start].astype(np.float32)


def resample_file(path, output):
    with segyio.open(path, "r", ignore_geometry=True) as f:
        layout = segyio.tools.metadata(f)
        n = f.tracecount
        old = len(f.samples)
        new = (old + 1) // 2
        interval = int(f.bin[segyio.BinField.Interval]) * 2
        layout.samples = np.arange(new) * interval / 1000.0
        with segyio.create(output, layout) as out:
            out.text[0] = f.text[0]
            out.bin = f.bin
            out.bin.update(hdt=interval, hns=new)
            for start in range(0, n, CHUNK):
                stop = min(start + CHUNK, n)
                block = signal.resample_poly(f.trace.raw[start:stop], 1, 2, axis=1)
                for i in range(start, stop):
                    out.header[i] = f.header[i]
                    out.header[i].update({segyio.TraceField.TRACE_SAMPLE_COUNT: new,
                                          segyio.TraceField.TRACE_SAMPLE_INTERVAL: interval})
                    out.trace[i] = block[i - start].astype(np.float32)


if __name__ == "__main__":
    if sys.argv[1] == "filter":
        filter_file(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]),
                    float(sys.argv[6]))
    elif sys.argv[1] == "resample":
        resample_file(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
