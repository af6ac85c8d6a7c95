#!/usr/bin/env python3
"""Reads a Touchstone two-port with noise parameters with scikit-rf and prints,
after a line "values", one line per S frequency: the frequency in hertz,
NFmin in dB, Re and Im of Γopt and Rn in ohms, each as repr. With a second
argument the network is first renormalised to that many ohms (scikit-rf keeps
the noise as a correlation matrix, so Γopt follows the new reference)."""
import sys
import warnings

warnings.simplefilter("ignore")
import numpy  # noqa: E402

# The scikit-rf of Debian 12 still uses numpy.complex, which newer numpy dropped.
if not hasattr(numpy, "complex"):
    numpy.complex = complex
import skrf  # noqa: E402

network = skrf.Network(sys.argv[1])
if len(sys.argv) > 2:
    network.renormalize(float(sys.argv[2]))
print("values")
for f, nf, g, rn in zip(network.f, network.nfmin_db, network.g_opt, network.rn):
    print(repr(float(f)), repr(float(nf)), repr(float(g.real)), repr(float(g.imag)), repr(float(rn)))
