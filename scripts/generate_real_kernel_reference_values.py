#!/usr/bin/python3
"""Writes the values that independent readers give for the real kernels of the shared data folder
(../shared/data/spice-kernels next to the project root, or $VELO_SPICE_KERNELS), as the SPICE
tests compare them:

- "chebyshev": states of segments of SPK types 2 and 3 (DE405 in both byte orders, DE441 across its
  part boundary, Saturn's and Jupiter's satellites) at their start, end and interior epochs, as
  jplephem computes them (the date in two parts; its km/day turned into km/s);
- "differenceLines": states of the Cassini type-1 kernel at epochs across its whole span, every
  record's last epoch of the 1,000-record segment among them. jplephem does not read type 1; the
  states are evaluated here from NAIF's published description of the type (modified difference
  arrays: reference epoch, step sizes, reference position and velocity, difference table and
  orders per component), and checked for continuity at the record ends;
- "leapSeconds": ephemeris times of UTC instants about each of the leap seconds of naif0012.tls
  (the 60th second of every leap-second day included), from astropy's TT (ERFA, with astropy's own
  leap-second table, which holds the same 27) plus the kernel's model TDB − TT = K sin E,
  E = M + EB sin M, with the kernel's constants.

Run with Debian's interpreter and packages (python3-jplephem, python3-astropy), offline:
    /usr/bin/python3 scripts/generate_real_kernel_reference_values.py
Output: tests/fixtures/Spice/real-kernel-reference.json.
"""
import json
import math
import os
import pathlib
import re

import numpy as np
from jplephem.spk import SPK

from astropy.utils import iers

iers.conf.auto_download = False
from astropy.time import Time  # noqa: E402  (after the download switch)

ROOT = pathlib.Path(__file__).resolve().parent.parent
KERNELS = pathlib.Path(os.environ.get("VELO_SPICE_KERNELS", ROOT.parent / "shared" / "data" / "spice-kernels"))
OUT = ROOT / "tests" / "fixtures" / "Spice" / "real-kernel-reference.json"
SECONDS_PER_DAY = 86400.0
J2000 = 2451545.0

CHEBYSHEV_KERNELS = ["de405s_littleendian.bsp", "de405s_bigendian.bsp", "de441-1969.bsp",
                     "130220AP_SE_13043_13073.bsp", "jup310.bsp"]
DIFFERENCE_LINE_KERNEL = "130212AP_SK_13043_13058.bsp"
# Interior epochs as fractions of a segment's span: off the record boundaries.
FRACTIONS = [0.0, 0.137, 0.5003, 0.861, 1.0]


def chebyshev_states():
    rows = []
    for name in CHEBYSHEV_KERNELS:
        spk = SPK.open(str(KERNELS / name))
        for index, segment in enumerate(spk.segments):
            for fraction in FRACTIONS:
                et = segment.start_second + fraction * (segment.end_second - segment.start_second)
                # The date in two parts keeps the seconds exact.
                whole = J2000 + math.floor(et / SECONDS_PER_DAY)
                part = (et - (whole - J2000) * SECONDS_PER_DAY) / SECONDS_PER_DAY
                position, velocity = segment.compute_and_differentiate(whole, part)
                rows.append({"file": name, "segment": index, "target": segment.target, "center": segment.center,
                             "type": segment.data_type, "et": et,
                             "state": [float(v) for v in position] + [float(v) / SECONDS_PER_DAY for v in velocity]})
        spk.close()
    return rows


def difference_line_state(record, et):
    """State of one type-1 record (71 doubles) at et, as NAIF's description of the type gives it."""
    tl = record[0]
    g = record[1:16]
    refpos = record[16:22:2]
    refvel = record[17:22:2]
    dt = record[22:67].reshape(3, 15)          # 15 differences per component
    kqmax1 = int(record[67])
    kq = [int(v) for v in record[68:71]]
    delta = et - tl
    # Integration coefficients w(k) of the variable-step Adams form, built by the recurrence of
    # the divided-difference fractions fc and wc (1-based as in the description).
    mq2 = kqmax1 - 2
    fc = np.zeros(kqmax1 + 1)
    wc = np.zeros(kqmax1 + 1)
    fc[1] = 1.0
    tp = delta
    for j in range(1, mq2 + 1):
        fc[j + 1] = tp / g[j - 1]
        wc[j] = delta / g[j - 1]
        tp = delta + g[j - 1]
    w = np.zeros(kqmax1 + 2)
    for j in range(1, kqmax1 + 1):
        w[j] = 1.0 / j
    ks = kqmax1 - 1
    ks1 = ks - 1
    jx = 0
    while ks >= 2:
        jx += 1
        for j in range(1, jx + 1):
            w[j + ks] = fc[j + 1] * w[j + ks1] - wc[j] * w[j + ks]
        ks = ks1
        ks1 -= 1
    state = [0.0] * 6
    for i in range(3):
        total = sum(dt[i][j - 1] * w[j + ks] for j in range(kq[i], 0, -1))
        state[i] = refpos[i] + delta * (refvel[i] + delta * total)
    for j in range(1, jx + 1):
        w[j + ks] = fc[j + 1] * w[j + ks1] - wc[j] * w[j + ks]
    ks -= 1
    for i in range(3):
        total = sum(dt[i][j - 1] * w[j + ks] for j in range(kq[i], 0, -1))
        state[i + 3] = refvel[i] + delta * total
    return state


def difference_line_states():
    spk = SPK.open(str(KERNELS / DIFFERENCE_LINE_KERNEL))
    rows = []
    for index, segment in enumerate(spk.segments):
        data = segment.daf.read_array(segment.start_i, segment.end_i)
        count = int(data[-1])
        records = data[:71 * count].reshape(count, 71)
        epochs = data[71 * count:72 * count]
        # The directory holds every hundredth epoch: count // 100 entries.
        directory = data[72 * count:72 * count + count // 100]
        assert len(data) == 72 * count + count // 100 + 1, (index, len(data), count)
        assert np.array_equal(directory, epochs[99::100][:count // 100])

        def state_at(et):
            k = min(int(np.searchsorted(epochs, et, side="left")), count - 1)
            return difference_line_state(records[k], et)

        chosen = [segment.start_second + f * (segment.end_second - segment.start_second) for f in FRACTIONS]
        if count >= 100:
            chosen += [float(e) for e in epochs[::max(1, count // 40)]]
        for k in range(count - 1):
            # Neighbouring records agree where they meet (metres, millimetres per second).
            left, right = difference_line_state(records[k], epochs[k]), difference_line_state(records[k + 1], epochs[k])
            assert max(abs(a - b) for a, b in zip(left[:3], right[:3])) < 1e-2, (index, k)
        for et in sorted(set(chosen)):
            rows.append({"file": DIFFERENCE_LINE_KERNEL, "segment": index, "records": count, "target": segment.target,
                         "center": segment.center, "et": et, "state": [float(v) for v in state_at(et)]})
    spk.close()
    return rows


def kernel_number(text):
    return float(text.replace("D", "E").replace("d", "e"))


def leap_second_times():
    text = (KERNELS / "naif0012.tls").read_text()
    constant = lambda name: kernel_number(re.search(rf"DELTET/{name}\s*=\s*([-+0-9.Dd]+)", text).group(1))
    k, eb = constant("K"), constant("EB")
    m0, m1 = (kernel_number(v) for v in re.search(r"DELTET/M\s*=\s*\(\s*(\S+)\s+(\S+)\s*\)", text).groups())
    months = {m: i + 1 for i, m in enumerate(["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT",
                                              "NOV", "DEC"])}
    starts = re.findall(r"(\d+),\s*@(\d{4})-([A-Z]{3})-(\d+)", text)
    rows = []
    for _, year, month, day in starts[1:]:  # the first entry starts the table, no leap second
        start = Time(f"{year}-{months[month]:02d}-{int(day):02d}T00:00:00", scale="utc")
        previous = Time(start.jd - 1, format="jd", scale="utc").datetime
        stamp = f"{previous.year:04d}-{previous.month:02d}-{previous.day:02d}"
        for utc in (f"{stamp}T23:59:59.5", f"{stamp}T23:59:60", f"{stamp}T23:59:60.75",
                    f"{year}-{months[month]:02d}-{int(day):02d}T00:00:00"):
            tt = Time(utc, scale="utc").tt
            seconds = ((tt.jd1 - J2000) + tt.jd2) * SECONDS_PER_DAY
            m = m0 + m1 * seconds
            rows.append({"utc": utc, "et": seconds + k * math.sin(m + eb * math.sin(m))})
    return rows


def main():
    table = {"chebyshev": chebyshev_states(), "differenceLines": difference_line_states(),
             "leapSeconds": leap_second_times()}
    OUT.write_text(json.dumps(table, indent=1) + "\n")
    print(f"{OUT}: {len(table['chebyshev'])} Chebyshev states, {len(table['differenceLines'])} type-1 states, "
          f"{len(table['leapSeconds'])} leap-second times")


if __name__ == "__main__":
    main()
