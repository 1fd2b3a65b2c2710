#!/usr/bin/python3
"""Shows what the demonstration's renders did to the level of its input, as a table and as a picture.

The table gives the RMS level of each passage of the input and of each render, and the change
between them, in dB. The picture (PNG) has one panel per render: the short-term level (RMS over
400 ms, in dBFS) of the input and of the output over the whole input, with the quiet and the loud
passages marked. A passage is loud when its level lies within 6 dB of the loudest one.

The renders are the plug-in's raw output: they lag the input by the reported latency, which this
compensates. With make-up gain in the chain, the level change is not the plug-in's gain reduction:
it is what a listener hears change. A render's settings are read from the host's report beside it
(<render>.txt, its "set" lines).
Usage: demo_levels.py <input.wav> <passages> <levels.png> <render.wav>..."""

import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "host"))
from hosttest import read_float_wav  # noqa: E402

LATENCY = 64
WINDOW_SECONDS = 0.4
HOP_SECONDS = 0.01
FLOOR_DB = -60.0


def read_wav(path, offset=0):
    """The channels as one array (channels x frames) from the frame offset on, and the sample rate."""
    _, _, rate, channels = read_float_wav(path)
    return np.array(channels, dtype=np.float64)[:, offset:], rate


def decibels(mean_square):
    return 10 * np.log10(np.maximum(mean_square, 1e-30))


def passage_levels(audio, passages, frames):
    """Both channels together, one level per passage of the given length."""
    return [float(decibels(np.mean(audio[:, p * frames:(p + 1) * frames] ** 2))) for p in range(passages)]


def short_term_levels(audio, rate):
    """Times (s) at the window centres and the RMS level (dBFS) of both channels over each window."""
    window = int(WINDOW_SECONDS * rate)
    hop = int(HOP_SECONDS * rate)
    energy = np.concatenate(([0.0], np.cumsum(np.mean(audio ** 2, axis=0))))
    starts = np.arange(0, audio.shape[1] - window + 1, hop)
    levels = decibels((energy[starts + window] - energy[starts]) / window)
    return (starts + window / 2) / rate, np.maximum(levels, FLOOR_DB)


def settings_of(render_path):
    report = os.path.splitext(render_path)[0] + ".txt"
    if not os.path.exists(report):
        return ""
    with open(report) as file:
        settings = [line[4:].strip() for line in file if line.startswith("set ")]
    return "; ".join(settings) if settings else "every parameter at its default"


def print_table(source_levels, kinds, renders):
    print("%-10s %-8s %9s %10s %10s" % ("setting", "passage", "input dB", "output dB", "change dB"))
    for name, output_levels in renders:
        for index, (before, after) in enumerate(zip(source_levels, output_levels)):
            print("%-10s %-8s %9.1f %10.1f %+10.1f" % (name if index == 0 else "", "%d %s" % (index + 1, kinds[index]),
                                                     before, after, after - before))


def plot(source, rate, kinds, renders, path):
    figure, axes = plt.subplots(len(renders), 1, figsize=(10, 2.6 * len(renders) + 0.6), sharex=True, squeeze=False)
    duration = source.shape[1] / rate
    passage_seconds = duration / len(kinds)
    input_times, input_levels = short_term_levels(source, rate)
    for axis, (name, output, settings) in zip(axes[:, 0], renders):
        for index, kind in enumerate(kinds):
            start = index * passage_seconds
            if kind == "quiet":
                axis.axvspan(start, start + passage_seconds, color="0.92", zorder=0)
            axis.text(start + passage_seconds / 2, 0.96, kind, transform=axis.get_xaxis_transform(),
                      ha="center", va="top", fontsize=9, color="0.35")
        axis.plot(input_times, input_levels, color="0.55", linewidth=1.2, label="input")
        axis.plot(*short_term_levels(output, rate), color="tab:red", linewidth=1.2, label="output")
        axis.set_title("%s: %s" % (name, settings) if settings else name, fontsize=10, loc="left")
        axis.set_ylabel("level (dBFS)")
        axis.set_ylim(FLOOR_DB, 6)
        axis.set_xlim(0, duration)
        axis.grid(True, color="0.85", linewidth=0.6)
        axis.legend(loc="lower right", fontsize=8)
    axes[-1, 0].set_xlabel("time (s); short-term level: RMS over %d ms of both channels" % round(WINDOW_SECONDS * 1000))
    figure.tight_layout()
    figure.savefig(path, dpi=100)


def main(input_path, passages, plot_path, render_paths):
    source, rate = read_wav(input_path)
    # Every passage as long as the latency-compensated renders still cover.
    frames = (source.shape[1] - LATENCY) // passages
    source_levels = passage_levels(source, passages, frames)
    kinds = ["loud" if level > max(source_levels) - 6 else "quiet" for level in source_levels]
    renders = []
    for path in render_paths:
        output, _ = read_wav(path, LATENCY)
        renders.append((os.path.splitext(os.path.basename(path))[0], output, settings_of(path)))
    print_table(source_levels, kinds, [(name, passage_levels(output, passages, frames)) for name, output, _ in renders])
    plot(source, rate, kinds, renders, plot_path)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:])
