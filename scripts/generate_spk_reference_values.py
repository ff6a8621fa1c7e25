#!/usr/bin/python3
"""Writes the SPK test kernels and the states an independent reader gives for them.

The kernels are built with jplephem's own DAF writer (not ours) from analytic orbits:
  ephemeris-a.bsp (little-endian): 6 (Saturn barycentre) about 0, type 3;
                                   699 (Saturn) about 6, type 2;
                                   3 (Earth-Moon barycentre) about 0, type 9 of degree 1.
  ephemeris-b.bsp (big-endian):    399 (Earth) about 3, type 2;
                                   -82 (the spacecraft) about 699, type 13 (Hermite, window 4).
jplephem evaluates types 2 and 3 (with the date in two parts); type 9 of degree 1 is linear
interpolation, done with NumPy on the epochs in seconds (jplephem's own type-9 reader takes the
date as one Julian day and loses about 1e-3 km); type 13 is evaluated with SciPy's Krogh
interpolator (Hermite nodes) over the same window of states. The chained states and the light-time corrected
positions of -82 relative to 399 are computed here from those segment states.

Output: tests/fixtures/Spice/ephemeris-a.bsp, ephemeris-b.bsp, spk-reference.json.
Run: /usr/bin/python3 scripts/generate_spk_reference_values.py
"""
import json
import math
import os
import struct

import numpy as np
from jplephem.daf import DAF
from jplephem.spk import SPK
from scipy.interpolate import KroghInterpolator

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'tests', 'fixtures', 'Spice')
C = 299792.458
T0, T1 = 0.0, 8 * 86400.0          # coverage: eight days from J2000
S0, S1 = 86400.0, 3 * 86400.0      # the spacecraft: days 1 to 3


def empty_daf(path, endian, nd, ni, idword):
    """A DAF with a file record and one empty summary and name record."""
    e = '<' if endian == 'little' else '>'
    rec = bytearray(1024)
    rec[0:8] = idword.ljust(8).encode()
    rec[8:16] = struct.pack(e + 'ii', nd, ni)
    rec[16:76] = b'VELORAMETRICS TEST'.ljust(60)
    rec[76:88] = struct.pack(e + 'iii', 2, 2, 3 * 128 + 1)
    rec[88:96] = b'LTL-IEEE' if endian == 'little' else b'BIG-IEEE'
    rec[699:727] = b'FTPSTR:\r:\n:\r\n:\r\x00:\x81:\x10\xce:ENDFTP'
    summary = bytearray(1024)
    summary[0:24] = struct.pack(e + 'ddd', 0.0, 0.0, 0.0)
    names = bytearray(b' ' * 1024)
    with open(path, 'wb') as f:
        f.write(rec + summary + names)


def orbit(t, radius, period, phase, inclination, ecc=0.0):
    """Position and velocity of a slightly eccentric inclined orbit (analytic, km and km/s)."""
    w = 2 * math.pi / period
    a = w * t + phase
    r = radius * (1 + ecc * math.cos(a))
    dr = -radius * ecc * w * math.sin(a)
    x, y = r * math.cos(a), r * math.sin(a)
    dx, dy = dr * math.cos(a) - r * w * math.sin(a), dr * math.sin(a) + r * w * math.cos(a)
    ci, si = math.cos(inclination), math.sin(inclination)
    return np.array([x, y * ci, y * si, dx, dy * ci, dy * si])


BODIES = {
    6: lambda t: orbit(t, 1.43e9, 29.46 * 365.25 * 86400, 0.3, 0.04),
    699: lambda t: orbit(t, 3.0e5, 20 * 86400, 1.1, 0.2, 0.01),
    3: lambda t: orbit(t, 1.496e8, 365.25 * 86400, 2.0, 0.0, 0.0167),
    399: lambda t: orbit(t, 4670.0, 27.32 * 86400, 0.5, 0.09),
    -82: lambda t: orbit(t, 2.0e5, 5 * 86400, 0.7, 0.5, 0.3),
}


def chebyshev_records(f, t0, t1, nrec, degree, with_velocity):
    """Records (mid, radius, coefficients) fitted at Chebyshev nodes."""
    intlen = (t1 - t0) / nrec
    data = []
    for k in range(nrec):
        mid = t0 + (k + 0.5) * intlen
        rad = intlen / 2
        x = np.cos(np.pi * (np.arange(degree + 1) + 0.5) / (degree + 1))
        states = np.array([f(mid + rad * xi) for xi in x])
        comps = range(6) if with_velocity else range(3)
        rec = [mid, rad]
        for c in comps:
            rec.extend(np.polynomial.chebyshev.chebfit(x, states[:, c], degree))
        data.extend(rec)
    rsize = 2 + (6 if with_velocity else 3) * (degree + 1)
    data.extend([t0, intlen, rsize, nrec])
    return data


def add(daf, target, center, dtype, t0, t1, data, name):
    daf.add_array(name.encode(), (t0, t1, target, center, 1, dtype), np.array(data, dtype=float))


def type9_data(f, epochs):
    states = [f(t) for t in epochs]
    n = len(epochs)
    directory = [epochs[100 * (i + 1) - 1] for i in range((n - 1) // 100)]
    return [v for s in states for v in s] + list(epochs) + directory + [1.0, float(n)]


def type13_data(f, epochs, window):
    states = [f(t) for t in epochs]
    n = len(epochs)
    directory = [epochs[100 * (i + 1) - 1] for i in range((n - 1) // 100)]
    return [v for s in states for v in s] + list(epochs) + directory + [float(window - 1), float(n)], np.array(states)


def type13_state(epochs, states, window, et):
    """Hermite interpolation of positions with velocities over the window about et."""
    n = len(epochs)
    low = max(0, np.searchsorted(epochs, et, side='right') - 1)
    first = min(max(low - window // 2 + 1, 0), n - window)
    xs = epochs[first:first + window]
    out = np.zeros(6)
    for c in range(3):
        nodes = np.repeat(xs, 2)
        values = np.empty(2 * window)
        values[0::2] = states[first:first + window, c]
        values[1::2] = states[first:first + window, c + 3]
        k = KroghInterpolator(nodes - et, values)
        out[c] = k(0.0)
        out[c + 3] = k.derivative(0.0)
    return out


def main():
    path_a = os.path.join(OUT, 'ephemeris-a.bsp')
    path_b = os.path.join(OUT, 'ephemeris-b.bsp')
    empty_daf(path_a, 'little', 2, 6, 'DAF/SPK')
    empty_daf(path_b, 'big', 2, 6, 'DAF/SPK')

    with open(path_a, 'r+b') as fa:
        daf = DAF(fa)
        add(daf, 6, 0, 3, T0, T1, chebyshev_records(BODIES[6], T0, T1, 2, 7, True), 'SATURN BARYCENTER T3')
        add(daf, 699, 6, 2, T0, T1, chebyshev_records(BODIES[699], T0, T1, 16, 13, False), 'SATURN T2')
        e9 = np.linspace(T0, T1, 241)
        add(daf, 3, 0, 9, T0, T1, type9_data(BODIES[3], e9), 'EMB T9')
    epochs13 = np.array(sorted(set(np.concatenate([np.linspace(S0, S1, 150), S0 + 3600 * np.sqrt(np.arange(1, 40))]))))
    epochs13 = epochs13[epochs13 <= S1]
    data13, states13 = type13_data(BODIES[-82], epochs13, 4)
    with open(path_b, 'r+b') as fb:
        daf = DAF(fb)
        add(daf, 399, 3, 2, T0, T1, chebyshev_records(BODIES[399], T0, T1, 8, 11, False), 'EARTH T2')
        add(daf, -82, 699, 13, S0, S1, data13, 'SPACECRAFT T13')

    a, b = SPK.open(path_a), SPK.open(path_b)

    def seg_state(kernel, center, target, et):
        seg = kernel[center, target]
        # The date in two parts, so that no precision is lost to the size of the Julian day.
        jd, jd2 = 2451545.0, et / 86400.0
        if seg.data_type == 9:
            # jplephem interpolates type 9 (degree 1) on Julian days in one double, which costs
            # about 1e-3 km here; the same linear interpolation is done on seconds with NumPy.
            coefficients, epochs = seg.map_arrays()
            return np.array([np.interp(et, epochs, c) for c in coefficients])
        if seg.data_type == 3:
            state = np.array(seg.compute(jd, jd2))
            assert state.shape == (6,)
            return state
        pos, vel = seg.compute_and_differentiate(jd, jd2)
        return np.concatenate([pos, vel / 86400.0])

    def ssb(body, et):
        s = np.zeros(6)
        while body != 0:
            if body == -82:
                s += type13_state(epochs13, states13, 4, et)
                body = 699
            elif body == 399:
                s += seg_state(b, 3, 399, et)
                body = 3
            elif body == 699:
                s += seg_state(a, 6, 699, et)
                body = 6
            elif body == 6:
                s += seg_state(a, 0, 6, et)
                body = 0
            elif body == 3:
                s += seg_state(a, 0, 3, et)
                body = 0
        return s

    def corrected(targ, obs, et, iterations, sense):
        so = ssb(obs, et)
        st = ssb(targ, et)
        p = st - so
        lt = np.linalg.norm(p[:3]) / C
        for _ in range(iterations):
            prev = lt
            st = ssb(targ, et + sense * lt)
            p = st - so
            lt = np.linalg.norm(p[:3]) / C
            if iterations > 1 and abs(lt - prev) <= 1e-17 * lt:
                break
        return p[:3], lt

    cases = []
    times = [S0, S0 + 1234.5, S0 + 6000.0, 1.5 * 86400.0 + 0.25, 2 * 86400.0, S1 - 6000.0, S1 - 0.5, S1]
    segments = []
    for et in [T0, 0.37 * 86400, 4 * 86400.0 + 17.0, 7.99 * 86400, T1]:
        for (kernel, center, target) in [(a, 6, 699), (a, 0, 6), (a, 0, 3), (b, 3, 399)]:
            segments.append({'target': target, 'center': center, 'et': et,
                             'state': list(seg_state(kernel, center, target, et))})
    for et in times:
        segments.append({'target': -82, 'center': 699, 'et': et,
                         'state': list(type13_state(epochs13, states13, 4, et))})
        geometric = ssb(-82, et) - ssb(399, et)
        entry = {'et': et, 'geometric': list(geometric)}
        # Light time (about 4900 s) must keep the spacecraft inside its coverage.
        if not S0 + 5500 <= et <= S1 - 5500:
            cases.append(entry)
            continue
        for name, iterations, sense in [('LT', 1, -1), ('CN', 5, -1), ('XLT', 1, 1), ('XCN', 5, 1)]:
            pos, lt = corrected(-82, 399, et, iterations, sense)
            entry[name] = {'position': list(pos), 'lt': lt}
        cases.append(entry)
    with open(os.path.join(OUT, 'spk-reference.json'), 'w') as f:
        json.dump({'segments': segments, 'spacecraftFromEarth': cases}, f, indent=1)
        f.write('\n')


if __name__ == '__main__':
    main()
