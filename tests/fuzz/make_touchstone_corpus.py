#!/usr/bin/env python3
"""Writes the seed corpus of the Touchstone reader: the program's samples and
texts for each rule the reader keeps (the reading tests' example files in
tests/data/fixtures/touchstone are seeds as well, read from where they are).
A name starting "valid_" is read, one starting "bad_" refused, when the file
is read by its own extension; the fuzzer's finds are added by hand under such
a name."""
import os
import shutil

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.join(ROOT, "tests", "fuzz", "corpus-touchstone")

V2_ONE = b"[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 2\n"
V2_TWO = (b"[Version] 2.0\n# GHz S MA R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
          b"[Number of Frequencies] 2\n[Reference]\n50 75\n")
ROW = b" 0.5 10 0.1 -20 0.2 30 0.3 40\n"

files = {
    "valid_v1_ri_equal.s1p": b"# MHz S RI R 50\n1 0.1 0\n1 0.2 0\n2 -0 0.3\n",
    "valid_v1_db_hz.s1p": b"# Hz S DB R 75\n1e6 -3 45\n2e6 -6 -90\n",
    "valid_v1_twoport_equal_and_noise.s2p": b"# GHz S MA R 50\n1" + ROW + b"1" + ROW + b"0.5 1 0.5 10 0.3\n",
    "valid_v1_twoport_wrapped.s2p": b"# MHz Y RI R 50\n1 0.01 0 0 0\n 0 0 0.02 0\n2 0.01 0 0 0 0 0 0.02 0\n",
    "valid_v2_oneport.ts": V2_ONE + b"[Network Data]\n1 0.5 0\n2 0.25 -0.25\n[End]\n",
    "valid_v2_twoport_refs.ts": V2_TWO + b"[Network Data]\n1" + ROW + b"2" + ROW + b"[End]\n",
    "valid_v2_lower.ts": (b"[Version] 2.0\n# MHz Z RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
                          b"[Number of Frequencies] 1\n[Matrix Format] Lower\n[Network Data]\n"
                          b"1 50 0\n 10 0 60 0\n[End]\n"),
    "valid_windows_marks.s1p": b"\xef\xbb\xbf! made on Windows\r\n# MHz S RI R 50\r\n1 0.5 0\r\n\x1a",
    "valid_empty.s2p": b"# MHz S RI R 50\n",
    "valid_info.ts": (V2_ONE + b"[Begin Information]\nanything\n[End Information]\n[Network Data]\n"
                      b"1 0.5 0\n2 0.5 0\n[End]\n"),
    "bad_ports_after_data.ts": (b"[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 3\n"
                                b"[Network Data]\n1 0.1 0.2\n2 0.1 0.2\n[Number of Ports] 2\n3 0.3 0.4\n[End]\n"),
    "bad_order_after_data.ts": V2_TWO + b"[Network Data]\n1" + ROW + b"[Two-Port Data Order] 21_12\n2" + ROW,
    "bad_falling.s2p": b"# MHz S RI R 50\n2 0 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 0 0\n",
    "bad_negative.s1p": b"# MHz S RI R 50\n-1 0.5 0\n",
    "bad_control_character.s1p": b"# MHz S RI R 50\n1 0.5 0\x07\n",
    "bad_count.ts": V2_ONE + b"[Network Data]\n1 0.5 0\n[End]\n",
    "bad_not_touchstone.s1p": b"hello\n",
}

os.makedirs(HERE, exist_ok=True)
for name in ("oneport.s1p", "twoport.s2p"):
    shutil.copy(os.path.join(ROOT, "resources", "samples", name), os.path.join(HERE, "valid_sample_" + name))
for name, data in files.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
