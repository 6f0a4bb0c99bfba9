#!/usr/bin/python3
"""Writes three small SEG-Y files to try Trevmar on, with segyio (Debian: python3-segyio).

    /usr/bin/python3 scripts/make_samples.py [FOLDER]      (default: ./samples)

line2d.sgy   a 2D line: 120 traces of 500 samples at 2 ms, IBM float; CDP numbers (bytes 21-24),
             shotpoints (17-20, 197-200) and CDP X/Y in metres (181-188, coordinate scalar 1)
cube3d.sgy   a 3D cube: inlines 100-119 by crosslines 200-229, 250 samples at 4 ms, IEEE float;
             inline and crossline in bytes 189-192 and 193-196, CDP X/Y on a 25 m grid
broken.sgy   line2d.sgy with its last trace cut short: "Validate" marks it invalid and says why
"""
import os
import sys
import types

import numpy as np

import segyio


def text_header(lines):
    text = "".join("C{:2d} {:<76}".format(i + 1, line[:76]) for i, line in enumerate(lines))
    return text.ljust(3200)[:3200]


def wavelet_traces(count, samples, interval_ms, seed):
    """Traces of a few dipping reflectors made of Ricker wavelets, with a little noise."""
    rng = np.random.default_rng(seed)
    t = np.arange(samples) * interval_ms / 1000.0
    traces = np.zeros((count, samples), dtype=np.float32)
    for k, (t0, dip, amplitude) in enumerate([(0.2, 0.0004, 1.0), (0.45, -0.0002, -0.7), (0.7, 0.0001, 0.5)]):
        for i in range(count):
            tau = t - (t0 + dip * i)
            arg = (np.pi * 25.0 * tau) ** 2
            traces[i] += amplitude * (1 - 2 * arg) * np.exp(-arg)
    traces += 0.02 * rng.standard_normal(traces.shape).astype(np.float32)
    return traces


def file_layout(**fields):
    """What segyio.create asks of a new file, with segyio's own defaults for what is not given."""
    layout = types.SimpleNamespace(iline=189, ilines=None, xline=193, xlines=None, offsets=[1],
                                   samples=None, ext_headers=0, format=None, sorting=None,
                                   endian="big", tracecount=None)
    for name, value in fields.items():
        setattr(layout, name, value)
    return layout


def write_line(path):
    count, samples = 120, 500
    layout = file_layout(format=1, samples=list(range(samples)), tracecount=count)
    data = wavelet_traces(count, samples, 2, seed=1)
    with segyio.create(path, layout) as f:
        f.text[0] = text_header(["Trevmar sample: a 2D line, 120 traces, 2 ms, IBM float",
                                 "CDP X/Y in bytes 181-188 in metres, coordinate scalar 1",
                                 "Shotpoints in bytes 17-20 and 197-200"])
        f.bin.update(hdt=2000, hns=samples, format=1, mfeet=1)
        for i in range(count):
            f.header[i] = {
                segyio.TraceField.TRACE_SEQUENCE_LINE: i + 1,
                segyio.TraceField.TRACE_SEQUENCE_FILE: i + 1,
                segyio.TraceField.FieldRecord: 1001 + i // 2,
                segyio.TraceField.EnergySourcePoint: 1001 + i // 2,
                segyio.TraceField.CDP: 5001 + i,
                segyio.TraceField.SourceGroupScalar: 1,
                segyio.TraceField.TRACE_SAMPLE_COUNT: samples,
                segyio.TraceField.TRACE_SAMPLE_INTERVAL: 2000,
                segyio.TraceField.CDP_X: 451000 + 12 * i,
                segyio.TraceField.CDP_Y: 6701000 + 5 * i,
                segyio.TraceField.SourceX: 451000 + 12 * i,
                segyio.TraceField.SourceY: 6701000 + 5 * i,
                segyio.TraceField.ShotPoint: 1001 + i // 2,
            }
            f.trace[i] = data[i]


def write_cube(path):
    inlines, crosslines, samples = list(range(100, 120)), list(range(200, 230)), 250
    layout = file_layout(format=5, samples=list(range(samples)), ilines=inlines,
                         xlines=crosslines, sorting=segyio.TraceSortingFormat.INLINE_SORTING)
    data = wavelet_traces(len(inlines) * len(crosslines), samples, 4, seed=2)
    with segyio.create(path, layout) as f:
        f.text[0] = text_header(["Trevmar sample: a 3D cube, inlines 100-119, crosslines 200-229",
                                 "4 ms, IEEE float; inline bytes 189-192, crossline bytes 193-196",
                                 "CDP X/Y in bytes 181-188 on a 25 m grid, coordinate scalar 1"])
        f.bin.update(hdt=4000, hns=samples, format=5, mfeet=1)
        n = 0
        for il in inlines:
            for xl in crosslines:
                f.header[n] = {
                    segyio.TraceField.TRACE_SEQUENCE_LINE: n + 1,
                    segyio.TraceField.CDP: n + 1,
                    segyio.TraceField.SourceGroupScalar: 1,
                    segyio.TraceField.TRACE_SAMPLE_COUNT: samples,
                    segyio.TraceField.TRACE_SAMPLE_INTERVAL: 4000,
                    segyio.TraceField.CDP_X: 450000 + 25 * (xl - 200),
                    segyio.TraceField.CDP_Y: 6700000 + 25 * (il - 100),
                    segyio.TraceField.INLINE_3D: il,
                    segyio.TraceField.CROSSLINE_3D: xl,
                }
                f.trace[n] = data[n]
                n += 1


def write_broken(line_path, path):
    with open(line_path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:-700])  # the last trace loses 700 of its 2240 bytes


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "samples"
    os.makedirs(folder, exist_ok=True)
    line = os.path.join(folder, "line2d.sgy")
    write_line(line)
    write_cube(os.path.join(folder, "cube3d.sgy"))
    write_broken(line, os.path.join(folder, "broken.sgy"))
    for name in ("line2d.sgy", "cube3d.sgy", "broken.sgy"):
        path = os.path.join(folder, name)
        print("{:<40} {:>9} bytes".format(path, os.path.getsize(path)))


if __name__ == "__main__":
    main()
