#!/usr/bin/env python3
"""Prints the RMS level of each passage of a demonstration input and of its renders, and the level
change between them, in dB. The renders are the plug-in's raw output: they lag the input by the
reported latency, which this compensates. With make-up gain in the chain, the level change is not
the plug-in's gain reduction: it is what a listener hears change.
Usage: demo_levels.py <input.wav> <passages> <render.wav>..."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "host"))
from hosttest import read_float_wav  # noqa: E402

LATENCY = 64


def decibels(samples):
    mean_square = sum(x * x for x in samples) / len(samples)
    return 10 * math.log10(mean_square) if mean_square > 0 else -math.inf


def passage_levels(channels, passages, offset=0):
    """Both channels together, one level per equal passage."""
    frames = (len(channels[0]) - LATENCY) // passages
    return [decibels([x for channel in channels for x in channel[offset + p * frames:offset + (p + 1) * frames]])
            for p in range(passages)]


def main(input_path, passages, renders):
    source = passage_levels(read_float_wav(input_path)[3], passages)
    print("%-10s %-8s %9s %10s %10s" % ("setting", "passage", "input dB", "output dB", "change dB"))
    for path in renders:
        name = os.path.splitext(os.path.basename(path))[0]
        output = passage_levels(read_float_wav(path)[3], passages, LATENCY)
        for index, (before, after) in enumerate(zip(source, output)):
            kind = "loud" if before > max(source) - 6 else "quiet"
            print("%-10s %-8s %9.1f %10.1f %+10.1f" % (name if index == 0 else "", "%d %s" % (index + 1, kind),
                                                     before, after, after - before))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3:])
