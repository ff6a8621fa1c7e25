#!/usr/bin/python3
"""Reference values for the ready-made fit tests (run once, tabled in FitsTests.cpp)."""
import numpy as np
from scipy.optimize import curve_fit
from scipy.special import gammaincc

np.set_printoptions(precision=17)

# Weighted straight line: weighted least squares by the normal equations.
i = np.arange(8)
x = 1.0 * i
y = 1.0 + 0.5 * x + 0.1 * np.sin(2.1 * i)
sigma = 0.05 + 0.01 * i
A = np.vstack([np.ones_like(x), x]).T / sigma[:, None]
cov = np.linalg.inv(A.T @ A)
p = cov @ A.T @ (y / sigma)
chi2 = np.sum(((y - p[0] - p[1] * x) / sigma) ** 2)
print("line p", repr(p), "sigma", repr(np.sqrt(np.diag(cov))), "chi2", repr(chi2),
      "q", repr(gammaincc((len(x) - 2) / 2, chi2 / 2)))

# Log-normal fit with errors.
def lognormal(x, a0, a1, a2):
    return (a0 / x) * np.exp(-0.5 * ((np.log(x) - a1) / a2) ** 2)

xs = 0.2 + 0.1 * np.arange(40)
ys = lognormal(xs, 2.0, 0.4, 0.6) * (1 + 0.05 * np.sin(2.3 * np.arange(40)))
dy = 0.05 + 0.0 * xs
p, cov = curve_fit(lognormal, xs, ys, p0=[1.5, 0.3, 0.5], sigma=dy, absolute_sigma=True,
                   method="lm", xtol=1e-15, ftol=1e-15, gtol=1e-15)
print("lognormal p", repr(p), "perror", repr(np.sqrt(np.diag(cov))))
