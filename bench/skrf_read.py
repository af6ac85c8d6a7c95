#!/usr/bin/python3
"""Times scikit-rf reading a Touchstone file, for comparison with the program's
own reader (bench_touchstone, BM_LoadTouchstoneSweep1000001).

Usage: /usr/bin/python3 bench/skrf_read.py FILE.s2p [repetitions]
"""
import sys
import time

import numpy as np

# Debian's scikit-rf 0.15 still uses the alias that NumPy 1.24 removed.
if not hasattr(np, "complex"):
    np.complex = complex

import skrf  # noqa: E402


def main():
    path = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        network = skrf.Network(path)
        times.append(time.perf_counter() - start)
    times.sort()
    print(f"{network}: median {times[len(times) // 2] * 1000:.0f} ms of {repetitions} reads")


if __name__ == "__main__":
    main()
