#!/usr/bin/python3
"""Writes tests/calc/fixtures/QualityReference.inc: a few lines of two-, three-
and four-port networks and what scikit-rf makes of each line, for
QualityTest.cpp. Run once by hand:
    /usr/bin/python3 tests/calc/quality_reference.py tests/calc/fixtures

scikit-rf's `passivity` is the element-wise root of SᴴS, so its square is SᴴS
itself and the root of that matrix's largest eigenvalue is σmax; its diagonal
holds the lengths of S's columns. `is_passive` asks whether I − SᴴS is
positive semidefinite (σmax ≤ 1). `reciprocity` is |S − Sᵀ|, whose
off-diagonal mean is the reciprocity error RM.
"""
import os
import sys

import numpy as np
import skrf

out = sys.argv[1] if len(sys.argv) > 1 else "fixtures"
rng = np.random.default_rng(370)


def random_line(n, scale):
    return scale * (rng.standard_normal((n, n)) + 1j * rng.standard_normal((n, n))) / np.sqrt(2 * n)


def circulator():
    s = np.zeros((3, 3), complex)
    s[1, 0] = s[2, 1] = s[0, 2] = 1
    return s


def attenuator_pair():
    # Two 6 dB attenuators side by side (ports 1–2 and 3–4), one mismatched.
    a = 10 ** (-6 / 20)
    s = np.zeros((4, 4), complex)
    s[0, 1] = s[1, 0] = a
    s[2, 3] = s[3, 2] = a * np.exp(-0.7j)
    s[2, 2] = 0.2j
    return s


lines = [random_line(2, 0.9), random_line(2, 1.6), np.array([[0.1, 0.95j], [0.9j, -0.2]]),
         circulator(), random_line(3, 1.0), random_line(3, 0.5),
         attenuator_pair(), random_line(4, 1.2)]

rows = []
for s in lines:
    n = s.shape[0]
    net = skrf.Network(frequency=skrf.Frequency(1, 1, 1, unit="GHz"), s=s[np.newaxis], z0=50)
    gram = np.square(net.passivity[0])
    sigma = np.sqrt(max(np.linalg.eigvalsh(gram).real))
    columns = max(np.sqrt(np.diag(gram).real))
    rec = net.reciprocity[0].real
    rm = (rec.sum() - np.trace(rec)) / (n * (n - 1))
    samples = ", ".join("{%r, %r}" % (float(z.real), float(z.imag)) for z in s.reshape(-1))
    rows.append("  {%d, {%s}, %r, %r, %s, %r}," % (n, samples, float(sigma), float(columns),
                                                   "true" if net.is_passive() else "false", float(rm)))

with open(os.path.join(out, "QualityReference.inc"), "w") as fh:
    fh.write("// Written by tests/calc/quality_reference.py (scikit-rf %s): ports, S row by row,\n"
             "// σmax, the longest column, is_passive, the reciprocity error.\n" % skrf.__version__)
    fh.write("\n".join(rows) + "\n")
