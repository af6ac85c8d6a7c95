#!/usr/bin/python3
"""scikit-rf on the networks of bench_quality, for comparison:
    /usr/bin/python3 bench/quality_skrf.py

The same million-line two-port (a transistor-like sweep with noise) and
16-port of 10 001 lines, made with numpy's generator. scikit-rf gives
`passivity` (the element-wise root of SᴴS, from which σmax still needs an
eigenvalue per line), `reciprocity` (|S − Sᵀ|) and `is_passive`; it has no
causality metric. Each is timed once (they loop over the lines in Python).
"""
import time

import numpy as np
import skrf


def million_two_port():
    lines = 1_000_001
    g = 1.0 + 0.023e-3 * np.arange(lines)
    deg = np.pi / 180
    rng = np.random.default_rng(24)
    s = np.empty((lines, 2, 2), complex)
    s[:, 0, 0] = (0.95 - 0.01 * g) * np.exp(-1j * (40 + 6 * g) * deg)
    s[:, 0, 1] = 0.01 * g * np.exp(1j * (80 - 3 * g) * deg)
    s[:, 1, 0] = 5 / (0.5 + 0.1 * g) * np.exp(1j * (150 - 5 * g) * deg)
    s[:, 1, 1] = (0.7 - 0.01 * g) * np.exp(-1j * (20 + 4 * g) * deg)
    s += rng.normal(0, 0.002, s.shape) + 1j * rng.normal(0, 0.002, s.shape)
    return skrf.Network(frequency=skrf.Frequency.from_f(g * 1e9, unit="Hz"), s=s, z0=50)


def sixteen_port():
    lines = 10_001
    rng = np.random.default_rng(16)
    s = rng.normal(0, 0.1, (lines, 16, 16)) + 1j * rng.normal(0, 0.1, (lines, 16, 16))
    f = 1e9 + 1e6 * np.arange(lines)
    return skrf.Network(frequency=skrf.Frequency.from_f(f, unit="Hz"), s=s, z0=50)


def timed(name, work):
    start = time.perf_counter()
    work()
    print("%-44s %10.1f ms" % (name, (time.perf_counter() - start) * 1e3))


def sigma_max(net):
    gram = np.square(net.passivity)  # SᴴS per line
    return np.sqrt(np.linalg.eigvalsh(gram)[:, -1])


two = million_two_port()
timed("two-port 1M: passivity (SᴴS per line)", lambda: two.passivity)
timed("two-port 1M: σmax from passivity", lambda: sigma_max(two))
timed("two-port 1M: reciprocity", lambda: two.reciprocity)
timed("two-port 1M: is_passive", lambda: two.is_passive())
sixteen = sixteen_port()
timed("16-port 10k: passivity (SᴴS per line)", lambda: sixteen.passivity)
timed("16-port 10k: σmax from passivity", lambda: sigma_max(sixteen))
