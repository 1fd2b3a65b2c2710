#!/usr/bin/env python3
"""Writes the fuzz target's seed corpus into fuzz/corpus: Zentrel's VST3 state (editor block, ten
float64 parameter values, int32 host-bypass flag) in a few variants and cut at a few lengths."""
import math
import os
import struct

DEFAULTS = [-18.0, 0.0, 0.0, 0.0, 5.0, 100.0, 0.0, 0.0, 1.0, 0.0]


def state(values=DEFAULTS, editor=(0, 0, 0.0), host_bypass=0):
    return struct.pack("<iif", *editor) + struct.pack("<10d", *values) + struct.pack("<i", host_bypass)


def main():
    default = state()
    seeds = {
        "default": default,
        "host-bypass-on": state(host_bypass=1),
        "editor-opened": state(editor=(815, 331, 1.2)),
        "largest-values": state([0.0, 10.0, 20.0, 1000.0, 10.0, 100.0, 1.0, 5.0, 1.0, 1.0], (1630, 662, 2.0)),
        "smallest-values": state([-96.0, 0.0, -20.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0], (407, 165, 0.5)),
        "out-of-range": state([150.0, -1e300, 1e300, -5.0, 11.0, 33.3, 2.0, 2.5, -0.6, 7.0], (-1, 1 << 30, -3.0), 7),
        "not-finite": state([math.nan, math.inf, -math.inf, 0.0, math.nan, 50.0, math.nan, 3.0, 1.0, 0.0],
                            (815, 331, math.nan)),
        "chunk-only": default[:92],
        "cut-in-the-flag": default[:94],
        "cut-in-the-parameters": default[:56],
        "cut-in-the-editor-block": default[:7],
        "trailing-bytes": default + b"\xaa\xbb\xcc",
    }
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name + ".state"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
