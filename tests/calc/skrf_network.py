#!/usr/bin/python3
# Writes the network-arithmetic fixtures of tests/calc/fixtures and prints
# what scikit-rf makes of them (cascade `**`, `de_embed`, `flipped`,
# `interpolate`, `.a`), as C++ initialisers for CascadeTest.cpp. Run once by
# hand: /usr/bin/python3 tests/calc/skrf_network.py tests/calc/fixtures
import os
import sys

import numpy as np
import skrf

out = sys.argv[1] if len(sys.argv) > 1 else "fixtures"
j = 1j


def write(name, f_mhz, s):
    # Every number as the float it is stored as, so both sides read the same values.
    with open(os.path.join(out, name), "w") as fh:
        fh.write("! network arithmetic fixture\n# MHz S RI R 50\n")
        for f, m in zip(f_mhz, s):
            vals = [m[0, 0], m[1, 0], m[0, 1], m[1, 1]]
            parts = []
            for v in vals:
                parts += [repr(float(np.float32(v.real))), repr(float(np.float32(v.imag)))]
            fh.write("%s %s\n" % (repr(float(np.float32(f))), " ".join(parts)))


def abcd_to_s(a, b, c, d, z0=50.0):
    den = a + b / z0 + c * z0 + d
    return np.array([[(a + b / z0 - c * z0 - d) / den, 2 * (a * d - b * c) / den],
                     [2 / den, (-a + b / z0 - c * z0 + d) / den]])


# The device: an amplifier-like two-port, mismatched, nearly one-way.
f_dut = np.linspace(1000, 2000, 11)
dut = []
for f in f_dut:
    x = f / 1000.0
    dut.append(np.array([[0.3 * np.exp(-j * 0.8 * x), 0.05 * np.exp(j * 0.3 * x)],
                         [3.0 * np.exp(-j * 2.1 * x), 0.4 * np.exp(j * 1.2 * x)]]))
write("dut.s2p", f_dut, dut)

# The fixture: a lossy line of 10 cm (eps 2.2) behind a shunt 0.8 pF, on the
# device's grid, and the same on a wider grid of its own (905 to 2095 MHz, 9 lines).
def fixture(f):
    w = 2 * np.pi * f * 1e6
    beta = w * np.sqrt(2.2) / 3e8
    gl = (0.2 + j * beta) * 0.1
    z = 55.0
    line = (np.cosh(gl), z * np.sinh(gl), np.sinh(gl) / z, np.cosh(gl))
    shunt_y = j * w * 0.8e-12
    a, b, c, d = line
    # shunt first, then the line
    a2, b2, c2, d2 = a, b, shunt_y * a + c, shunt_y * b + d
    return abcd_to_s(a2, b2, c2, d2)

write("fixture.s2p", f_dut, [fixture(f) for f in f_dut])
f_wide = np.linspace(905, 2095, 9)
write("fixture_wide.s2p", f_wide, [fixture(f) for f in f_wide])

n_dut = skrf.Network(os.path.join(out, "dut.s2p"))
n_fix = skrf.Network(os.path.join(out, "fixture.s2p"))
n_wide = skrf.Network(os.path.join(out, "fixture_wide.s2p"))

lines = [0, 5, 10]


def emit(title, net):
    print("// " + title)
    for i in lines:
        s = net.s[i]
        vals = [s[0, 0], s[0, 1], s[1, 0], s[1, 1]]
        print("{%d, {%s}}," % (i, ", ".join("Complex(%.17g, %.17g)" % (v.real, v.imag) for v in vals)))


emit("dut ** fixture", n_dut ** n_fix)
emit("fixture ** dut", n_fix ** n_dut)
emit("de_embed(fixture, fixture ** dut)", skrf.network.de_embed(n_fix, n_fix ** n_dut))
emit("dut ** fixture.inv  (fixture removed from port 2 of dut)", n_dut ** n_fix.inv)
emit("fixture.inv ** dut  (fixture removed from port 1 of dut)", n_fix.inv ** n_dut)
emit("dut.flipped()", n_dut.flipped())
emit("fixture_wide.interpolate(dut.frequency)", n_wide.interpolate(n_dut.frequency, coords="cart"))
print("// dut.a")
for i in lines:
    a = n_dut.a[i]
    vals = [a[0, 0], a[0, 1], a[1, 0], a[1, 1]]
    print("{%d, {%s}}," % (i, ", ".join("Complex(%.17g, %.17g)" % (v.real, v.imag) for v in vals)))
