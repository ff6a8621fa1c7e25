#!/usr/bin/python3
"""Reference values for the fitter tests, from SciPy's curve_fit (run once, tabled in
MPFitTests.cpp). The data are a Gaussian on a constant with a deterministic
pseudo-noise, so that the C++ test can rebuild them without a data table."""
import numpy as np
from scipy.optimize import curve_fit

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
