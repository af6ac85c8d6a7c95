#!/usr/bin/python3
"""Times scikit-rf's s2z on the 16-port of bench/nport.cpp (10 001 lines, the
same numbers), for comparison with BM_SToZ16Ports10001Lines.

Usage: /usr/bin/python3 bench/skrf_nport.py [repetitions]
"""
import sys
import time

import numpy as np

# Debian's scikit-rf 0.15 still uses the alias that NumPy 1.24 removed.
if not hasattr(np, "complex"):
    np.complex = complex

import skrf  # noqa: E402


def network(ports, lines):
    # Element (i, j) at line l: a_ij·exp(−i·θ_ij·x), x = l/(lines − 1),
    # a_ii = 0.2, a_ij = 0.1/|i − j|, θ_ij = 20 + i + 2·j.
    i, j = np.meshgrid(np.arange(ports), np.arange(ports), indexing="ij")
    a = np.where(i == j, 0.2, 0.1 / np.maximum(np.abs(i - j), 1))
    theta = 20.0 + i + 2.0 * j
    x = np.arange(lines) / (lines - 1)
    return a[None, :, :] * np.exp(-1j * theta[None, :, :] * x[:, None, None])


def main():
    repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    s = network(16, 10001)
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        z = skrf.network.s2z(s, z0=50.0)
        times.append(time.perf_counter() - start)
    times.sort()
    print(f"s2z, 16 ports, 10001 lines: median {times[len(times) // 2] * 1000:.0f} ms of {repetitions}; "
          f"Z11 at the first line {z[0, 0, 0]:.6f}")


if __name__ == "__main__":
    main()
