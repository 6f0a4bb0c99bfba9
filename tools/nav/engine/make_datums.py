#!/usr/bin/python3
"""Writes the datum list of the coordinate engine from PROJ's EPSG database.

    /usr/bin/python3 tools/nav/engine/make_datums.py [PROJ_DB] > tools/nav/engine/data/datums.dat

The list starts with WGS 84 and WGS 72; then comes one entry for every non-deprecated 3- or
7-parameter Helmert transformation from a geodetic datum to WGS 84, sorted by datum name, then
by area of use and EPSG code. A survey needs the regional variant of its datum, so a datum has
as many entries as EPSG has transformations of it.

Every entry is one line of tab-separated fields:

    code  a  rf  tx  ty  tz  rx  ry  rz  ds  name

code  at most six characters: "WGE", "WGC", or "E" and the transformation's EPSG code
a     semi-major axis of the datum's ellipsoid in metres
rf    inverse flattening (0 for a sphere)
tx..  translations in metres, rotations in arc-seconds and scale difference in ppm, in the
      Position Vector convention that PROJ's +towgs84 takes (Coordinate Frame rotations of
      EPSG are negated here)
name  datum name, area of use and "EPSG:code" of the transformation

Datums on a prime meridian other than Greenwich are left out: +towgs84 alone would place them
wrongly.
"""
import math
import sqlite3
import sys

GEOCENTRIC_TRANSLATIONS = {"9603", "1031", "1035"}
POSITION_VECTOR = {"9606", "1033", "1037"}
COORDINATE_FRAME = {"9607", "1032", "1038"}
WGS84_CRS = ("4326", "4979", "4978")
WGS72_TO_WGS84 = "1237"  # WGS 72 to WGS 84 (1), world
ARC_SECOND = math.pi / 648000.0


def number(value, digits=15):
    text = "%.*g" % (digits, value)
    return "0" if text == "-0" else text


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/proj/proj.db"
    db = sqlite3.connect(path)
    rows = db.execute(
        """
        SELECT h.code, h.method_code,
               h.tx, h.ty, h.tz, tu.conv_factor,
               h.rx, h.ry, h.rz, ru.conv_factor,
               h.scale_difference, su.conv_factor,
               d.name, e.semi_major_axis, eu.conv_factor, e.inv_flattening, e.semi_minor_axis,
               pm.longitude,
               (SELECT group_concat(x.name, '; ') FROM usage u
                  JOIN extent x ON x.auth_name = u.extent_auth_name AND x.code = u.extent_code
                 WHERE u.object_table_name = 'helmert_transformation'
                   AND u.object_auth_name = h.auth_name AND u.object_code = h.code)
          FROM helmert_transformation_table h
          JOIN geodetic_crs s ON s.auth_name = h.source_crs_auth_name AND s.code = h.source_crs_code
          JOIN geodetic_datum d ON d.auth_name = s.datum_auth_name AND d.code = s.datum_code
          JOIN ellipsoid e ON e.auth_name = d.ellipsoid_auth_name AND e.code = d.ellipsoid_code
          JOIN unit_of_measure eu ON eu.auth_name = e.uom_auth_name AND eu.code = e.uom_code
          JOIN prime_meridian pm
            ON pm.auth_name = d.prime_meridian_auth_name AND pm.code = d.prime_meridian_code
          JOIN unit_of_measure tu
            ON tu.auth_name = h.translation_uom_auth_name AND tu.code = h.translation_uom_code
          LEFT JOIN unit_of_measure ru
            ON ru.auth_name = h.rotation_uom_auth_name AND ru.code = h.rotation_uom_code
          LEFT JOIN unit_of_measure su
            ON su.auth_name = h.scale_difference_uom_auth_name
           AND su.code = h.scale_difference_uom_code
         WHERE h.auth_name = 'EPSG' AND h.deprecated = 0
           AND h.target_crs_auth_name = 'EPSG' AND h.target_crs_code IN (?, ?, ?)
           AND h.rate_tx IS NULL AND h.px IS NULL
        """,
        WGS84_CRS,
    ).fetchall()

    entries = []
    wgs72 = None
    for (code, method, tx, ty, tz, tfactor, rx, ry, rz, rfactor, ds, sfactor, datum, a, afactor,
         inv_f, b, pm_longitude, area) in rows:
        method = str(method)
        if method not in GEOCENTRIC_TRANSLATIONS | POSITION_VECTOR | COORDINATE_FRAME:
            continue
        if pm_longitude != 0:
            continue
        if datum.startswith("World Geodetic System 1984"):
            continue  # realisations of WGS 84 itself
        shift = [tx * tfactor, ty * tfactor, tz * tfactor]
        if method in GEOCENTRIC_TRANSLATIONS:
            shift += [0.0, 0.0, 0.0, 0.0]
        else:
            rotations = [r * rfactor / ARC_SECOND for r in (rx, ry, rz)]
            if method in COORDINATE_FRAME:
                rotations = [-r for r in rotations]
            shift += rotations + [ds * sfactor * 1e6]
        a_metres = a * afactor
        if inv_f:
            rf = inv_f
        elif b is not None and b * afactor < a_metres:
            rf = a_metres / (a_metres - b * afactor)
        else:
            rf = 0.0
        code = str(code)
        if len(code) > 5:
            sys.exit("EPSG code %s does not fit a six-character datum code" % code)
        entry = {
            "code": "E" + code,
            "a": a_metres,
            "rf": rf,
            "shift": shift,
            "datum": datum,
            "area": area or "",
            "epsg": int(code),
        }
        if code == WGS72_TO_WGS84:
            wgs72 = entry
        else:
            entries.append(entry)
    if wgs72 is None:
        sys.exit("the database has no WGS 72 to WGS 84 transformation " + WGS72_TO_WGS84)

    entries.sort(key=lambda e: (e["datum"].lower(), e["area"].lower(), e["epsg"]))
    wgs84 = {"code": "WGE", "a": 6378137.0, "rf": 298.257223563, "shift": [0.0] * 7,
             "datum": "World Geodetic System 1984", "area": "World", "epsg": None}
    wgs72["code"] = "WGC"

    meta = dict(db.execute("SELECT key, value FROM metadata").fetchall())
    out = sys.stdout
    out.write("# Datums of the coordinate engine, written by tools/nav/engine/make_datums.py\n")
    out.write("# from the EPSG dataset in PROJ's database (%s).\n" % path)
    out.write("# dataset: EPSG %s of %s, PROJ %s\n"
              % (meta.get("EPSG.VERSION", "?"), meta.get("EPSG.DATE", "?"),
                 meta.get("PROJ.VERSION", "?")))
    out.write("# code\ta\trf\ttx\tty\ttz\trx\try\trz\tds\tname\n")
    for e in [wgs84, wgs72] + entries:
        name = e["datum"] + ", " + e["area"]
        if e["epsg"] is not None:
            name += " (EPSG:%d)" % e["epsg"]
        fields = [e["code"], number(e["a"]), number(e["rf"])]
        fields += [number(v, 12) for v in e["shift"]]
        fields.append(name.replace("\t", " "))
        out.write("\t".join(fields) + "\n")


if __name__ == "__main__":
    main()
