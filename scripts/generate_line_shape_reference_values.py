#!/usr/bin/env python3
"""Reference values of the line-shape profiles, computed independently with mpmath.

The exponentially modified Gaussians are evaluated as the convolution integral of a
Gaussian with a normalised exponential (not through erfcx); peaks and half-height points
are roots found at 40 digits; areas are numerical integrals of the profiles.

Writes tests/Chemistry/LineShapes/LineShapeReferenceValues.inc.
"""
import os
import mpmath as mp

mp.mp.dps = 40
LN2 = mp.log(2)


def gaussian(t, t0, s, a):
    return a * mp.exp(-(t - t0) ** 2 / (2 * s ** 2))


def emg_convolution(t, mu, s, tau, a):
    # Gaussian of height a convolved with exp(-u/tau)/tau over u >= 0.
    f = lambda u: mp.exp(-((t - mu - u) ** 2) / (2 * s ** 2)) * mp.exp(-u / tau) / tau
    centre = max(mp.mpf(0), t - mu)
    return a * mp.quad(f, [0, centre, centre + 10 * s, centre + 40 * s + 60 * tau, mp.inf])


def emg(t, mu, s, tau, a):
    # The closed form of the convolution (plain erfc at 40 digits); checked against the
    # integral in main().
    r = s / tau
    return a * r * mp.sqrt(mp.pi / 2) * mp.exp(r * r / 2 - (t - mu) / tau) * mp.erfc((r - (t - mu) / s) / mp.sqrt(2))


def nsemg(t, mu, s, tau, a):
    return emg(2 * mu - t, mu, s, tau, a)


def fraser_suzuki(t, t0, w, alpha, a):
    arg = 1 + 2 * alpha * (t - t0) / w
    if arg <= 0:
        return mp.mpf(0)
    return a * mp.exp(-LN2 * (mp.log(arg) / alpha) ** 2)


def poisson(t, t0, mu, k, a):
    s = t - t0 + mu
    if s < 0 or k <= 1:
        return mp.mpf(0)
    u = s / mu
    return a * mp.exp((1 - k) * (u - mp.log(u) - 1))


def lte(t, t0, m, a):
    c = (mp.sqrt(8 / m ** 2 + 1) + 1) / 2
    u = t0 / t
    return a * u ** 2 * mp.exp(-m ** 2 / 2 * ((u * c - 1) ** 2 - (c - 1) ** 2))


def model_value(model, t, p):
    p = [mp.mpf(v) for v in p]
    if model == "gs":
        return gaussian(t, *p)
    if model == "fs":
        return fraser_suzuki(t, *p)
    if model == "poisson":
        return poisson(t, *p)
    if model == "lte":
        return lte(t, *p)
    if model == "emg":
        return emg(t, *p)
    if model == "nsemg":
        return nsemg(t, *p)
    if model == "emg2":
        mu, s, t1, t2, eta, a = p
        return a * (eta * emg(t, mu, s, t1, 1) + (1 - eta) * emg(t, mu, s, t2, 1))
    if model == "emg3":
        mu, s, t1, t2, t3, w1, w2, w3, a = p
        total = w1 + w2 + w3
        return a * sum(w / total * emg(t, mu, s, tau, 1) for w, tau in ((w1, t1), (w2, t2), (w3, t3)))
    if model == "hemg11":
        mu, s, tp, tm, theta, a = p
        return a * ((1 - theta) * emg(t, mu, s, tp, 1) + theta * nsemg(t, mu, s, tm, 1))
    if model == "hemg22":
        mu, s, tp1, tp2, ep, tm1, tm2, em, theta, a = p
        plus = ep * emg(t, mu, s, tp1, 1) + (1 - ep) * emg(t, mu, s, tp2, 1)
        minus = em * nsemg(t, mu, s, tm1, 1) + (1 - em) * nsemg(t, mu, s, tm2, 1)
        return a * ((1 - theta) * plus + theta * minus)
    if model == "hemg33":
        mu, s = p[0], p[1]
        taup, wp, taum, wm, theta, a = p[2:5], p[5:8], p[8:11], p[11:14], p[14], p[15]
        plus = sum(w / sum(wp) * emg(t, mu, s, tau, 1) for w, tau in zip(wp, taup))
        minus = sum(w / sum(wm) * nsemg(t, mu, s, tau, 1) for w, tau in zip(wm, taum))
        return a * ((1 - theta) * plus + theta * minus)
    raise ValueError(model)


CASES = [
    ("gs", [1e-6, 1e-9, 0.5]),
    ("gs", [2e-6, 8e-9, 0.05]),
    ("fs", [1e-6, 1e-8, 0.3, 0.2]),
    ("fs", [1e-6, 2e-8, -0.4, 1.0]),
    ("poisson", [1e-6, 2e-8, 3.0, 0.1]),
    ("lte", [1e-6, 150.0, 0.2]),
    ("lte", [2e-6, 400.0, 1.0]),
    ("emg", [1e-6, 1e-8, 5e-9, 0.3]),
    ("emg", [1e-6, 5e-9, 2e-8, 1.0]),
    ("nsemg", [1e-6, 1e-8, 5e-9, 0.3]),
    ("emg2", [1e-6, 1e-8, 3e-9, 2e-8, 0.7, 0.4]),
    ("emg3", [1e-6, 1e-8, 2e-9, 1e-8, 2e-8, 1.0, 1.0, 2.0, 1.0]),
    ("hemg11", [1e-6, 1e-8, 1e-8, 5e-9, 0.3, 0.5]),
    ("hemg22", [1e-6, 1e-8, 1e-8, 5e-8, 0.7, 1e-8, 3e-8, 0.6, 0.3, 0.5]),
    ("hemg33", [1e-6, 1e-8, 1e-8, 2e-8, 5e-8, 0.4, 0.3, 0.3, 1e-8, 2e-8, 5e-8, 0.5, 0.3, 0.2, 0.3, 0.5]),
]

OFFSETS = [-4e-8, -1.5e-8, -5e-9, 0.0, 3e-9, 1e-8, 2.5e-8, 6e-8]


def width_scale(model, p):
    if model == "lte":
        return p[0] / mp.mpf(p[1])
    return mp.mpf(p[1])


def peak_time(model, p):
    f = lambda t: model_value(model, t, p)
    if model in ("gs", "fs", "poisson", "lte"):
        return mp.mpf(p[0])
    # Maximum: a root of the derivative near the largest sampled value.
    w = width_scale(model, p)
    grid = [mp.mpf(p[0]) + w * k / 10 for k in range(-40, 41)]
    start = max(grid, key=f)
    d = lambda t: mp.diff(f, t)
    return mp.findroot(d, (start - w / 10, start + w / 10), solver="anderson")


def half_times(model, p, tp):
    f = lambda t: model_value(model, t, p)
    half = f(tp) / 2
    g = lambda t: f(t) - half
    w = width_scale(model, p)
    step = w / 20
    result = []
    for direction in (-1, 1):
        a = tp
        b = tp + direction * step
        while g(b) > 0:
            a, b = b, b + direction * step
        result.append(mp.findroot(g, (min(a, b), max(a, b)), solver="anderson"))
    return result


def area(model, p, tp):
    f = lambda t: model_value(model, t, p)
    if model == "lte":
        return mp.quad(f, [0, tp / 2, tp, 2 * tp, mp.inf])
    w = width_scale(model, p)
    lo = max(mp.mpf(0), tp - 60 * w - 4e-7)
    points = set(mp.linspace(lo, tp + 60 * w + 4e-7, 40)) | {tp + k * w / 2 for k in range(-20, 21)}
    return mp.quad(f, sorted(p for p in points if p >= lo))


def cpp(x):
    if abs(x) < mp.mpf(10) ** -300:  # below the double range: the profile underflows to 0
        return "0.0"
    return mp.nstr(mp.mpf(x), 17, min_fixed=1, max_fixed=0) if x != 0 else "0.0"


def main():
    for t in (0.98e-6, 1e-6, 1.01e-6, 1.05e-6):
        closed = emg(mp.mpf(t), mp.mpf(1e-6), mp.mpf(1e-8), mp.mpf(7e-9), 1)
        integral = emg_convolution(mp.mpf(t), mp.mpf(1e-6), mp.mpf(1e-8), mp.mpf(7e-9), 1)
        assert abs(closed - integral) < mp.mpf(10) ** -25, (t, closed, integral)
    out = []
    out.append("// Generated by scripts/generate_line_shape_reference_values.py; do not edit.")
    out.append("// {model, parameters, times, values, peak time, peak height, half-height times, area}")
    for model, p in CASES:
        tp = peak_time(model, p)
        times = [mp.mpf(p[0]) + o for o in OFFSETS]
        values = [model_value(model, t, p) for t in times]
        h1, h2 = half_times(model, p, tp)
        a = area(model, p, tp)
        out.append("{LineShapeModel::%s, {%s}, {%s}, {%s}, %s, %s, {%s, %s}, %s}," % (
            model, ", ".join(cpp(v) for v in p), ", ".join(cpp(t) for t in times),
            ", ".join(cpp(v) for v in values), cpp(tp), cpp(model_value(model, tp, p)), cpp(h1), cpp(h2), cpp(a)))
        print(model, "done", flush=True)
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "tests", "Chemistry", "LineShapes", "LineShapeReferenceValues.inc")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
