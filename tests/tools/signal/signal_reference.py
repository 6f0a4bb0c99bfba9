"""Independent references for the signal tests, from SciPy and NumPy.

design FPASS APASS FSTOP ASTOP
    prints the order and -3 dB frequency of the Butterworth design, in double precision.
filter IN OUT KIND POLES F3DB ZERO
    filters the float32 values of IN with scipy's Butterworth of that order and -3 dB point
    (KIND low or high; ZERO 1 for forward and backward) and writes float64 values to OUT.
bandpass IN OUT POLESLO F3DBLO POLESHI F3DBHI ZERO
    the high-pass low cut and then the low-pass high cut, as above.
spectrum IN OUT N WINDOW
    IN holds float32 traces of N positions each (zeros where no sample is used); writes the
    average power lines 0..N/2 (float64) with the weights WINDOW (hamming or rectangle).
"""
import math
import sys

import numpy as np
from scipy import signal


def design(fpass, apass, fstop, astop):
    wpass = 2 * math.tan(math.pi * fpass)
    wstop = 2 * math.tan(math.pi * fstop)
    g = 1 / apass**2 - 1
    h = g / (1 / astop**2 - 1)
    if fstop > fpass:
        n = math.log(h) / math.log((wpass / wstop) ** 2)
        w3db = wpass / g ** (0.5 / n)
    else:
        n = math.log(h) / math.log((wstop / wpass) ** 2)
        w3db = wpass * g ** (0.5 / n)
    return 1 + int(n), math.atan(w3db / 2) / math.pi


def butter(x, kind, poles, f3db, zero):
    # scipy normalises to the Nyquist frequency: 2 * cycles per sample.
    sos = signal.butter(poles, 2 * f3db, btype=kind, output="sos")
    y = signal.sosfilt(sos, x)
    if zero:
        y = signal.sosfilt(sos, y[::-1])[::-1]
    return y


def main():
    command = sys.argv[1]
    if command == "design":
        poles, f3db = design(*map(float, sys.argv[2:6]))
        print(poles, repr(f3db))
    elif command == "filter":
        x = np.fromfile(sys.argv[2], dtype=np.float32).astype(np.float64)
        y = butter(x, sys.argv[4], int(sys.argv[5]), float(sys.argv[6]), sys.argv[7] == "1")
        y.astype(np.float64).tofile(sys.argv[3])
    elif command == "bandpass":
        x = np.fromfile(sys.argv[2], dtype=np.float32).astype(np.float64)
        zero = sys.argv[8] == "1"
        y = butter(x, "high", int(sys.argv[4]), float(sys.argv[5]), zero)
        y = butter(y, "low", int(sys.argv[6]), float(sys.argv[7]), zero)
        y.tofile(sys.argv[3])
    elif command == "spectrum":
        n = int(sys.argv[4])
        x = np.fromfile(sys.argv[2], dtype=np.float32).astype(np.float64).reshape(-1, n)
        if sys.argv[5] == "hamming":
            pos = np.arange(1, n + 1)
            w = 25 / 46 + 21 / 46 * np.cos(2 * np.pi * (pos - n / 2) / n)
        else:
            w = np.ones(n)
        spectra = np.fft.fft(x * w, axis=1)
        power = np.abs(spectra) ** 2 / n
        lines = np.empty((x.shape[0], n // 2 + 1))
        lines[:, 0] = power[:, 0]
        for j in range(1, n // 2 + 1):
            lines[:, j] = power[:, j] + power[:, n - j] if j != n // 2 else 2 * power[:, j]
        lines.mean(axis=0).tofile(sys.argv[3])
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
