#!/usr/bin/python3
# Writes the calibration fixtures of tests/calc/fixtures: a kit file and what
# scikit-rf makes of it and of raw sweeps it simulates (CalibrationTest.cpp
# reads both). The standards are built from skrf media: each offset a line of
# DefinedGammaZ0 (the usual offset-line Zc and γl) embedded in the 50 Ω
# reference, the open a series capacitor to a short, the short a series
# inductor to a short, the load a resistor. skrf then solves a one-port
# calibration (OnePort) and a full two-port one (TwelveTerm, with the thru of
# the kit and an isolation sweep) and corrects a device with each.
# Run once by hand: /usr/bin/python3 tests/calc/skrf_calibration.py tests/calc/fixtures
import os
import sys
import warnings

import numpy as np

# scikit-rf 0.15.4 still spells numpy's complex type np.complex, which numpy
# 1.24 dropped.
if not hasattr(np, "complex"):
    np.complex = complex
import skrf as rf  # noqa: E402
from skrf.calibration import OnePort, TwelveTerm  # noqa: E402

warnings.filterwarnings("ignore")
out = sys.argv[1] if len(sys.argv) > 1 else "fixtures"
j = 1j
zr = 50.0
hz = np.array([0.3e9, 1.0e9, 2.5e9, 4.0e9, 6.0e9])
freq = rf.Frequency.from_f(hz, unit="hz")
w = 2 * np.pi * hz
media = rf.media.DefinedGammaZ0(frequency=freq, z0=zr, gamma=1j * w / 3e8, Z0=zr)

KIT = """koldran-kit 1
# a 3.5 mm-like kit; the load and the thru have offsets of their own
open   delay_ps 29.24  z0 50  loss_gohm_s 2.2  c0_ff 49.43  c1_e27 -310.13  c2_e36 23.17  c3_e45 -0.16
short  delay_ps 31.79  z0 50  loss_gohm_s 2.36  l0_ph 2.077  l1_e24 -108.54  l2_e33 2.1705  l3_e42 -0.01
load   delay_ps 12.5  z0 49  loss_gohm_s 1.1  r 51.5
thru   delay_ps 45.5  z0 50.5  loss_gohm_s 1.8
"""


def offset(delay_ps, z0, loss_gohm_s):
    """The offset as a two-port at the 50 Ω reference."""
    root = np.sqrt(hz / 1e9)
    loss = loss_gohm_s * 1e9
    tau = delay_ps * 1e-12
    zc = z0 + (1 - j) * loss / (2 * w) * root
    al = loss * tau / (2 * z0) * root
    gl = al + j * (w * tau + al)
    line_media = rf.media.DefinedGammaZ0(frequency=freq, z0=zr, gamma=gl, Z0=zc)
    return line_media.line(1, "m", z0=zc, embed=True)


def poly(k, scale, f):
    return scale * (k[0] + k[1] * 1e-12 * f + k[2] * 1e-21 * f ** 2 + k[3] * 1e-30 * f ** 3)


c = poly([49.43, -310.13, 23.17, -0.16], 1e-15, hz)
ell = poly([2.077, -108.54, 2.1705, -0.01], 1e-12, hz)
open_std = offset(29.24, 50, 2.2) ** media.capacitor(c) ** media.short()
short_std = offset(31.79, 50, 2.36) ** media.inductor(ell) ** media.short()
load_std = offset(12.5, 49, 1.1) ** media.resistor(51.5) ** media.short()
thru_std = offset(45.5, 50.5, 1.8)

rng = np.random.default_rng(7)


def rand_c(scale):
    return scale * (rng.standard_normal(len(hz)) + j * rng.standard_normal(len(hz)))


lines = []


def put(name, values):
    values = np.asarray(values, dtype=complex).reshape(-1)
    parts = []
    for v in values:
        parts += [repr(float(v.real)), repr(float(v.imag))]
    lines.append(name + " " + " ".join(parts))


def put2(name, ntwk):
    for a in range(2):
        for b in range(2):
            put("%s_%d%d" % (name, a + 1, b + 1), ntwk.s[:, a, b])


lines.append("hz " + " ".join(repr(float(f)) for f in hz))
put("actual_open", open_std.s)
put("actual_short", short_std.s)
put("actual_load", load_std.s)
put2("actual_thru", thru_std)

# One port: an error adapter, the standards and a device seen through it.
e00 = rand_c(0.05)
e11 = rand_c(0.1)
e10e01 = 0.9 * np.exp(-j * w * 180e-12) * (1 + rand_c(0.05))
adapter = rf.Network(frequency=freq, s=np.array([[e00, np.sqrt(e10e01)], [np.sqrt(e10e01), e11]]).transpose(2, 0, 1))
dut1 = media.load(0.35 * np.exp(-j * w * 120e-12) + 0.1j)
raw = [adapter ** s for s in (short_std, open_std, load_std)]
cal1 = OnePort(measured=raw, ideals=[short_std, open_std, load_std])
put("raw_short", raw[0].s)
put("raw_open", raw[1].s)
put("raw_load", raw[2].s)
put("raw_dut1", (adapter ** dut1).s)
put("e00", cal1.coefs["directivity"])
put("e11", cal1.coefs["source match"])
put("e10e01", cal1.coefs["reflection tracking"])
put("corrected_dut1", cal1.apply_cal(adapter ** dut1).s)

# Two ports: twelve terms chosen, raw sweeps as skrf's model gives them.
coefs = {}
for d, delay in (("forward", 150e-12), ("reverse", 210e-12)):
    coefs[d + " directivity"] = rand_c(0.04)
    coefs[d + " source match"] = rand_c(0.08)
    coefs[d + " reflection tracking"] = 0.85 * np.exp(-j * w * delay) * (1 + rand_c(0.05))
    coefs[d + " isolation"] = rand_c(0.001)
    coefs[d + " load match"] = rand_c(0.07)
    coefs[d + " transmission tracking"] = 0.8 * np.exp(-j * w * delay * 1.1) * (1 + rand_c(0.05))
analyser = TwelveTerm.from_coefs(freq, coefs)
reflects = [rf.two_port_reflect(s, s) for s in (short_std, open_std, load_std)]
raw2 = [analyser.embed(s) for s in reflects + [thru_std]]
isolation = analyser.embed(rf.two_port_reflect(load_std, load_std))
cal2 = TwelveTerm(measured=raw2, ideals=reflects + [thru_std], n_thrus=1, isolation=isolation)
s21 = 2.5 * np.exp(-j * w * 300e-12)
dut2 = rf.Network(frequency=freq, s=np.array([[0.3 * np.exp(-j * w * 80e-12), 0.04 + 0 * w],
                                              [s21, 0.25j * np.exp(-j * w * 50e-12)]]).transpose(2, 0, 1))
for name, n in zip(("raw2_short", "raw2_open", "raw2_load", "raw2_thru"), raw2):
    put2(name, n)
put2("raw2_isolation", isolation)
put2("raw2_dut", analyser.embed(dut2))
for k in sorted(cal2.coefs):
    if k.split()[0] in ("forward", "reverse") and "switch" not in k:
        put("skrf_" + k.replace(" ", "_"), cal2.coefs[k])
put2("corrected_dut2", cal2.apply_cal(analyser.embed(dut2)))
put2("dut2", dut2)

with open(os.path.join(out, "calibration.kit"), "w") as fh:
    fh.write(KIT)
with open(os.path.join(out, "calibration_skrf.txt"), "w") as fh:
    fh.write("# written by tests/calc/skrf_calibration.py (scikit-rf %s): name, then values "
             "(complex ones as re im pairs)\n" % rf.__version__)
    fh.write("\n".join(lines) + "\n")
