#!/usr/bin/python3
"""Writes the time fixtures of the SPICE layer's tests:

- tests/fixtures/Spice/leapseconds.tls: a leap-second kernel made from the system's leap-second
  list (/usr/share/zoneinfo/leap-seconds.list, Debian's tzdata) with the standard DELTET constants;
- tests/fixtures/Spice/time-references.csv: for a table of UTC instants, seconds past J2000 in TT
  computed by astropy (ERFA) with the same leap seconds, the ephemeris time the kernel's model
  gives (TT plus K sin E, E = M + EB sin M), and ERFA's own TDB for comparison.

Run with Debian's interpreter and packages (python3-astropy, tzdata), offline:
    /usr/bin/python3 scripts/generate_spice_time_references.py
"""
import datetime
import math
import pathlib

from astropy.utils import iers

iers.conf.auto_download = False
from astropy.time import Time  # noqa: E402  (after the download switch)

LEAP_LIST = pathlib.Path("/usr/share/zoneinfo/leap-seconds.list")
ROOT = pathlib.Path(__file__).resolve().parent.parent
FIXTURES = ROOT / "tests/fixtures/Spice"

DELTA_T_A = 32.184
K = 1.657e-3
EB = 1.671e-2
M0, M1 = 6.239996, 1.99096871e-7
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]

UTC_INSTANTS = [
    "1972-01-01T00:00:00", "1972-06-30T23:59:59.5", "1972-06-30T23:59:60.5", "1972-07-01T00:00:00",
    "1980-01-06T00:00:00", "1985-07-15T06:30:00.25", "1990-12-31T23:59:60", "1995-05-17T17:17:17.171",
    "1998-12-31T23:59:60.999", "1999-01-01T00:00:00", "2000-01-01T11:58:55.816", "2000-01-01T12:00:00",
    "2004-02-29T23:59:59", "2005-12-31T23:59:60.25", "2008-06-15T01:02:03.456789", "2012-06-30T23:59:60",
    "2015-06-30T23:59:59.999", "2016-12-31T23:59:60.5", "2017-01-01T00:00:00", "2017-07-09T12:00:00",
    "2020-02-29T12:00:00", "2024-01-01T00:00:00", "2026-12-17T23:59:59", "2035-08-08T08:08:08",
]


def leap_entries():
    entries = []
    for line in LEAP_LIST.read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        ntp, offset = line.split()[:2]
        day = datetime.datetime(1900, 1, 1) + datetime.timedelta(seconds=int(ntp))
        entries.append((int(offset), day))
    return entries


def write_kernel(entries):
    pairs = "\n".join(
        f"                           {offset:>2}, @{day.year}-{MONTHS[day.month - 1]}-{day.day}"
        for offset, day in entries)
    text = f"""KPL/LSK

Leap seconds of the system's list ({LEAP_LIST}) with the standard DELTET
constants; written by scripts/generate_spice_time_references.py.

\\begindata

DELTET/DELTA_T_A       =   32.184
DELTET/K               =    1.657D-3
DELTET/EB              =    1.671D-2
DELTET/M               = (  6.239996D0   1.99096871D-7 )

DELTET/DELTA_AT        = (
{pairs} )

\\begintext
"""
    (FIXTURES / "leapseconds.tls").write_text(text)


def write_references():
    j2000_tt = Time("2000-01-01T12:00:00", scale="tt")
    j2000_tdb = Time("2000-01-01T12:00:00", scale="tdb")
    lines = ["utc,tt,et_model,tdb_erfa"]
    for utc in UTC_INSTANTS:
        t = Time(utc, scale="utc", precision=9)
        tt = (t.tt - j2000_tt).to_value("s")
        m = M0 + M1 * tt
        et = tt + K * math.sin(m + EB * math.sin(m))
        tdb = (t.tdb - j2000_tdb).to_value("s")
        lines.append(f"{utc},{tt:.9f},{et:.9f},{tdb:.9f}")
    (FIXTURES / "time-references.csv").write_text("\n".join(lines) + "\n")


def main():
    FIXTURES.mkdir(parents=True, exist_ok=True)
    write_kernel(leap_entries())
    write_references()


if __name__ == "__main__":
    main()
