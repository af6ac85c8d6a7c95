#!/usr/bin/python3
"""Expected figures of the two transistor lines in StabilityTest.cpp.

K comes from scikit-rf (Network.stability); the installed scikit-rf has no
gain functions, so the others are the textbook formulas written out here in
numpy, in their plain forms (MSG·(K − √(K² − 1)), Mason's U with S21/S12),
independently of the program's rearranged ones. Run once by hand:
    /usr/bin/python3 tests/calc/stability_reference.py
"""
import numpy as np
import skrf

LINES = {
    # |S| and arg S in degrees: S11, S12, S21, S22.
    "stable FET": [(0.72, -116), (0.03, 57), (2.60, 76), (0.73, -54)],
    "conditional FET": [(0.869, -159), (0.031, -9), (4.250, 61), (0.507, -117)],
}


def polar(m, a):
    return m * np.exp(1j * np.deg2rad(a))


for name, line in LINES.items():
    s11, s12, s21, s22 = (polar(m, a) for m, a in line)
    s = np.array([[[s11, s12], [s21, s22]]])
    net = skrf.Network(frequency=skrf.Frequency(1, 1, 1, unit="GHz"), s=s, z0=50)
    k = net.stability[0]
    d = s11 * s22 - s12 * s21
    b1 = 1 + abs(s11) ** 2 - abs(s22) ** 2 - abs(d) ** 2
    mu = (1 - abs(s11) ** 2) / (abs(s22 - d * np.conj(s11)) + abs(s12 * s21))
    mup = (1 - abs(s22) ** 2) / (abs(s11 - d * np.conj(s22)) + abs(s12 * s21))
    msg = abs(s21) / abs(s12)
    mag = msg * (k - np.sqrt(k * k - 1)) if k >= 1 else float("nan")
    r = s21 / s12
    u = abs(r - 1) ** 2 / (2 * k * abs(r) - 2 * r.real)
    cl = np.conj(s22 - d * np.conj(s11)) / (abs(s22) ** 2 - abs(d) ** 2)
    rl = abs(s12 * s21) / abs(abs(s22) ** 2 - abs(d) ** 2)
    cs = np.conj(s11 - d * np.conj(s22)) / (abs(s11) ** 2 - abs(d) ** 2)
    rs = abs(s12 * s21) / abs(abs(s11) ** 2 - abs(d) ** 2)
    print(f"{name}: K={k:.12g} |D|={abs(d):.12g} B1={b1:.12g} mu={mu:.12g} mu'={mup:.12g}")
    print(f"  MSG dB={10*np.log10(msg):.12g} MAG dB={10*np.log10(mag) if mag == mag else mag:.12g} "
          f"U dB={10*np.log10(u):.12g} |S21|^2 dB={20*np.log10(abs(s21)):.12g}")
    print(f"  CL={cl.real:.12g}{cl.imag:+.12g}j rL={rl:.12g}  CS={cs.real:.12g}{cs.imag:+.12g}j rS={rs:.12g}")
    if k > 1:
        c1 = s11 - d * np.conj(s22)
        c2 = s22 - d * np.conj(s11)
        b2 = 1 + abs(s22) ** 2 - abs(s11) ** 2 - abs(d) ** 2
        gs = (b1 - np.sqrt(b1 ** 2 - 4 * abs(c1) ** 2)) / (2 * c1)
        gl = (b2 - np.sqrt(b2 ** 2 - 4 * abs(c2) ** 2)) / (2 * c2)
        print(f"  GS={gs.real:.12g}{gs.imag:+.12g}j GL={gl.real:.12g}{gl.imag:+.12g}j")
        # Transducer gain at the simultaneous match equals MAG.
        gin = s11 + s12 * s21 * gl / (1 - s22 * gl)
        gt = (1 - abs(gs) ** 2) * abs(s21) ** 2 * (1 - abs(gl) ** 2) / abs((1 - gs * gin) * (1 - s22 * gl)) ** 2
        print(f"  GT at match dB={10*np.log10(gt):.12g}")
