#!/usr/bin/env python3
"""Writes the seed corpus of the ".dev" reader: valid files of every element
count and one file for each kind of damage the reader must refuse."""
import math
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def framed(rg, n, k, values, name=b"TData", end=True):
    out = b"\x02[" + bytes([len(name)]) + name
    out += struct.pack("<fhH", rg, n, k)
    out += b"".join(struct.pack("<f", v) for v in values)
    return out + (b"]" if end else b"")


def record(rg, freqs, blocks, k):
    values = list(freqs)
    for block in blocks:
        for re, im in block:
            values += [re, im]
    return framed(rg, len(freqs), k, values)


def twoport(n):
    freqs = [100.0 + 10.0 * i for i in range(n)]
    blocks = [[(0.1 * i, -0.2) for i in range(n)], [(0.9, 0.01 * i) for i in range(n)],
              [(-0.3, 0.4)] * n, [(1.0 / (i + 3), 0.0) for i in range(n)]]
    return record(50.0, freqs, blocks, 4)


files = {
    "valid_twoport_3.dev": twoport(3),
    "valid_twoport_1.dev": twoport(1),
    "valid_oneport_k2.dev": record(75.0, [1.0, 2.0], [[(0.5, 0.0), (-0.5, 0.25)], [(0, 0)] * 2,
                                                      [(0, 0)] * 2, [(0, 0)] * 2], 2),
    "valid_k1.dev": framed(50.0, 2, 1, [1.0, 2.0, 0.5, 0.0, -0.5, 0.25]),
    "valid_k3.dev": framed(50.0, 1, 3, [5.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6], end=False),
    "valid_empty.dev": framed(75.0, 0, 4, []),
    "valid_k2_without_remainder.dev": framed(50.0, 1, 2, [1.0, 0.5, 0.5, 0.0, 0.0], end=False),
    "bad_empty.dev": b"",
    "bad_marker.dev": b"\x03" + twoport(1)[1:],
    "bad_bracket.dev": b"\x02(" + twoport(1)[2:],
    "bad_name_length.dev": b"\x02[\x04" + twoport(1)[3:],
    "bad_class_name.dev": framed(50.0, 1, 4, [1.0] + [0.0] * 8, name=b"TDatb"),
    "bad_negative_n.dev": framed(50.0, -1, 4, []),
    "bad_k0.dev": framed(50.0, 0, 0, []),
    "bad_k5.dev": framed(50.0, 0, 5, []),
    "bad_truncated_block.dev": twoport(3)[:-3],
    "bad_header_cut.dev": twoport(1)[:12],
    "bad_zero_rg.dev": framed(0.0, 0, 4, []),
    "bad_nan_sample.dev": framed(50.0, 1, 1, [1.0, 0.0, math.nan]),
    "bad_inf_frequency.dev": framed(50.0, 1, 1, [math.inf, 0.0, 0.0]),
    "bad_text.dev": b"! Touchstone-like text, not a data file\n# MHz S RI R 50\n",
}

os.makedirs(HERE, exist_ok=True)
for name, data in files.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
