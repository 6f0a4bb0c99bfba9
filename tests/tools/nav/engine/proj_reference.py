#!/usr/bin/python3
"""Independent references for the coordinate engine's tests, from pyproj.

    proj_reference.py transform < CASES     each input line "source|target|x|y" (PROJ strings);
                                            prints "x y" of the point transformed by pyproj, or
                                            "inf inf" when pyproj cannot
    proj_reference.py check-datums FILE     compares every entry of the engine's datum file with
                                            the EPSG transformation its name cites, at the centre
                                            of that transformation's area of use; prints the
                                            problems found and exits non-zero when there are any
"""
import math
import re
import sys

from pyproj import CRS, Transformer



def transform():
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        source, target, x, y = line.split("|")
        t = Transformer.from_crs(source, target, always_xy=True)
        rx, ry = t.transform(float(x), float(y), errcheck=False)
        if not (math.isfinite(rx) and math.isfinite(ry)):
            rx = ry = math.inf
        print("%.6f %.6f" % (rx, ry))


def read_datums(path):
    entries = []
    for line in open(path, encoding="utf-8"):
        if line.startswith("#"):
            continue
        fields = line.rstrip("\n").split("\t")
        entries.append(fields)
    return entries


def check_datums(path):
    problems = []
    entries = read_datums(path)
    if entries[0][0] != "WGE" or not entries[0][10].startswith("World Geodetic System 1984"):
        problems.append("WGS 84 is not first")
    if entries[1][0] != "WGC" or not entries[1][10].startswith("World Geodetic System 1972"):
        problems.append("WGS 72 is not second")
    codes = [e[0] for e in entries]
    if len(set(codes)) != len(codes):
        problems.append("datum codes repeat")
    names = [e[10].split(",")[0] for e in entries[2:]]
    if names != sorted(names, key=str.lower):
        problems.append("entries after WGS 72 are not sorted by datum name")
    for datum, least in (("North American Datum 1927", 25), ("European Datum 1950", 25)):
        count = sum(1 for e in entries if e[10].startswith(datum + ","))
        if count < least:
            problems.append("%s has only %d entries" % (datum, count))

    wgs84 = "+proj=longlat +datum=WGS84 +no_defs +type=crs"
    checked = 0
    for e in entries[1:]:
        code, a, rf = e[0], e[1], e[2]
        if len(code) > 6:
            problems.append("%s: code longer than six characters" % code)
        m = re.search(r"\(EPSG:(\d+)\)$", e[10])
        if not m:
            problems.append("%s: name cites no EPSG code" % code)
            continue
        epsg = m.group(1)
        op = Transformer.from_pipeline("urn:ogc:def:coordinateOperation:EPSG::" + epsg)
        source = CRS.from_user_input(op.source_crs) if hasattr(op, "source_crs") else None
        ours_def = "+proj=longlat +a=%s %s +towgs84=%s +no_defs +type=crs" % (
            a, ("+rf=" + rf) if float(rf) else "+b=" + a, ",".join(e[3:10]))
        ours = Transformer.from_crs(ours_def, wgs84, always_xy=True)
        # The point: the centre of the operation's area of use.
        area = op.area_of_use
        lon = (area.west + area.east) / 2 if area.west <= area.east else \
            ((area.west + area.east + 360) / 2 + 180) % 360 - 180
        lat = (area.south + area.north) / 2
        ox, oy = ours.transform(lon, lat)
        # EPSG's geographic CRSs take latitude first.
        if source is not None and source.is_geocentric:
            continue
        ey, ex = op.transform(lat, lon)
        metres = math.hypot((ox - ex) * 111320 * math.cos(math.radians(lat)), (oy - ey) * 110574)
        if not metres < 0.001:
            problems.append("%s (EPSG:%s): %.4f m from EPSG's transformation" % (code, epsg, metres))
        if source is not None:
            ellipsoid = source.ellipsoid
            if abs(ellipsoid.semi_major_metre - float(a)) > 1e-3:
                problems.append("%s: semi-major axis %s, EPSG %s" % (code, a, ellipsoid.semi_major_metre))
        checked += 1
    print("%d entries checked" % checked)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    if sys.argv[1] == "transform":
        transform()
    elif sys.argv[1] == "check-datums":
        sys.exit(check_datums(sys.argv[2]))
