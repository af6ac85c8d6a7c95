#!/usr/bin/env python3
"""Reads a Touchstone file with scikit-rf and prints, as hexadecimal single
precision bits, the reference resistance, then for every frequency line the
frequency in MHz and the S samples (S11 S12 S21 S22, or S11 alone), after a
line "values" (scikit-rf may print warnings of its own first). Adding 0.0
makes -0 into +0 as scikit-rf's own complex arithmetic does."""
import struct
import sys
import warnings

warnings.simplefilter("ignore")
import skrf  # noqa: E402
from skrf.io.touchstone import Touchstone  # noqa: E402


def bits(x):
    return "%08x" % struct.unpack("<I", struct.pack("<f", float(x) + 0.0))[0]


path = sys.argv[1]
network = skrf.Network(path)
raw = Touchstone(path).sparameters  # the numbers as written, frequency in the file's unit
ports = network.s.shape[1]
print("values")
print(bits(network.z0[0, 0].real))
for i in range(network.s.shape[0]):
    row = [bits(raw[i, 0])]
    for a in range(ports):
        for b in range(ports):
            s = network.s[i, a, b]
            row += [bits(s.real), bits(s.imag)]
    print(" ".join(row))
