#!/usr/bin/python3
"""Reference values for the fitter tests, from SciPy's curve_fit (run once, tabled in
MPFitTests.cpp). The data are a Gaussian on a constant with a deterministic
pseudo-noise, so that the C++ test can rebuild them without a data table."""
import numpy as np
from scipy.optimize import curve_fit, least_squares

np.set_printoptions(precision=17)


def gauss4(x, a0, a1, a2, a3):
    return a3 + a0 * np.exp(-0.5 * ((x - a1) / a2) ** 2)


i = np.arange(50)
x = 0.2 * i
y = gauss4(x, 5.0, 4.3, 0.9, 0.7) + 0.1 * np.sin(7.3 * i + 1.1)
sigma = 0.1 + 0.01 * (i % 5)

# Weighted by the errors: the covariance is (JᵀWJ)⁻¹, not scaled by the reduced chi-square.
p, cov = curve_fit(gauss4, x, y, p0=[4.0, 4.0, 1.0, 0.5], sigma=sigma, absolute_sigma=True,
                   method="lm", xtol=1e-15, ftol=1e-15, gtol=1e-15)
chi2 = np.sum(((y - gauss4(x, *p)) / sigma) ** 2)
print("weighted p", repr(p))
print("weighted perror", repr(np.sqrt(np.diag(cov))))
print("weighted covariance", repr(cov))
print("weighted chi2", repr(chi2))

# Unweighted: the fitter's covariance is (JᵀJ)⁻¹.
p, cov = curve_fit(gauss4, x, y, p0=[4.0, 4.0, 1.0, 0.5], absolute_sigma=True,
                   method="lm", xtol=1e-15, ftol=1e-15, gtol=1e-15)
print("unweighted p", repr(p))
print("unweighted covariance", repr(cov))

# Exponential decay on a constant, weighted.
i = np.arange(40)
t = 0.25 * i


def decay(t, a, tau, c):
    return a * np.exp(-t / tau) + c


yd = decay(t, 3.0, 1.7, 0.4) + 0.05 * np.cos(5.1 * i + 0.3)
sd = 0.05 + 0.005 * (i % 3)
p, cov = curve_fit(decay, t, yd, p0=[1.0, 1.0, 0.0], sigma=sd, absolute_sigma=True,
                   method="lm", xtol=1e-15, ftol=1e-15, gtol=1e-15)
print("decay p", repr(p))
print("decay covariance", repr(cov))
print("decay chi2", repr(np.sum(((yd - decay(t, *p)) / sd) ** 2)))

# The same decay with the constant bounded below by 0.6, above its free optimum: the
# bounded optimum has the constant on the bound, and the covariance of the other two
# parameters is that of the fit with the constant fixed there.
r = least_squares(lambda q: (yd - decay(t, *q)) / sd, [3.0, 1.5, 0.8],
                  bounds=([-np.inf, -np.inf, 0.6], [np.inf, np.inf, np.inf]),
                  xtol=1e-15, ftol=1e-15, gtol=1e-15)
print("bounded decay p", repr(r.x), "chi2", repr(2 * r.cost))
p, cov = curve_fit(lambda t, a, tau: decay(t, a, tau, 0.6), t, yd, p0=[3.0, 1.5], sigma=sd,
                   absolute_sigma=True, method="lm", xtol=1e-15, ftol=1e-15, gtol=1e-15)
print("decay with constant fixed at 0.6: p", repr(p), "covariance", repr(cov))

# Two Gaussians sharing one width (in the fitter: the second width tied to the first).
x2 = 0.1 * np.arange(100)


def two_gaussians(x, a1, c1, w, a2, c2):
    return a1 * np.exp(-0.5 * ((x - c1) / w) ** 2) + a2 * np.exp(-0.5 * ((x - c2) / w) ** 2)


y2 = two_gaussians(x2, 4.0, 3.0, 0.6, 2.5, 6.5) + 0.08 * np.sin(3.7 * np.arange(100) + 0.2)
p, cov = curve_fit(two_gaussians, x2, y2, p0=[3.5, 3.2, 0.8, 2.0, 6.3], absolute_sigma=True,
                   method="lm", xtol=1e-15, ftol=1e-15, gtol=1e-15)
print("two Gaussians p", repr(p))
print("two Gaussians covariance", repr(cov))
print("two Gaussians chi2", repr(np.sum((y2 - two_gaussians(x2, *p)) ** 2)))
