#!/usr/bin/python3
# Writes tests/calc/fixtures/nport_skrf.txt: two random 4-ports and what
# scikit-rf makes of them (s2z, s2y, renormalize_s with a reference per port,
# se2gmm for the pairings (1,2)(3,4) and (1,3)(2,4)), for NPortTest.cpp.
# Run once by hand: /usr/bin/python3 tests/calc/skrf_nport.py tests/calc/fixtures
#
# Each network is a header "network NAME PORTS LINES R1 … RN" and then a row
# per line: the line's elements S11, S12, …, SNN (element (i, j) is number
# i·N + j) as "re im" pairs, every number written so it reads back exactly.
import os
import sys

import numpy as np

# scikit-rf 0.15 still uses the aliases numpy 1.24 removed.
np.bool = bool
np.complex = complex
import skrf  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "fixtures"
rng = np.random.default_rng(20261214)
f = np.array([1e9, 2e9, 3e9])


def random_s(ports):
    # A lossy, non-reciprocal network: entries of about 0.25.
    return (rng.normal(size=(len(f), ports, ports)) + 1j * rng.normal(size=(len(f), ports, ports))) * 0.25


blocks = []


def add(name, s, z0):
    lines = ["network %s %d %d %s" % (name, s.shape[1], s.shape[0], " ".join(repr(float(r)) for r in z0))]
    for m in s:
        lines.append(" ".join("%r %r" % (float(v.real), float(v.imag)) for v in m.reshape(-1)))
    blocks.append("\n".join(lines))


# Conversions and renormalisation with a reference per port.
z0 = np.array([50.0, 75.0, 30.0, 110.0])
z0_new = np.array([25.0, 50.0, 100.0, 60.0])
s = random_s(4)
add("s", s, z0)
add("z", skrf.network.s2z(s, z0=z0, s_def="power"), z0)
add("y", skrf.network.s2y(s, z0=z0, s_def="power"), z0)
add("renormalized", skrf.network.renormalize_s(s, z0, z0_new, s_def="power"), z0_new)

# Mixed mode at 50 ohms: scikit-rf pairs neighbours, P first, and takes 100
# and 25 ohms for the differential and common ports.
se = random_s(4)
add("se", se, np.full(4, 50.0))
n = skrf.Network(f=f, s=se.copy(), z0=50.0, f_unit="Hz")
n.se2gmm(p=2)
add("mixed_neighbours", n.s, n.z0[0].real)
# (1,3)(2,4): the ports renumbered so that the pairs are neighbours first.
n = skrf.Network(f=f, s=se[:, [0, 2, 1, 3]][:, :, [0, 2, 1, 3]], z0=50.0, f_unit="Hz")
n.se2gmm(p=2)
add("mixed_halves", n.s, n.z0[0].real)

with open(os.path.join(out, "nport_skrf.txt"), "w") as fh:
    fh.write("# scikit-rf %s, numpy %s; made by tests/calc/skrf_nport.py\n" % (skrf.__version__, np.__version__))
    fh.write("\n".join(blocks) + "\n")
