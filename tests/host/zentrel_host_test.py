#!/usr/bin/env python3
"""Runs the console host zentrel-host (JUCE's VST3 hosting) against the built Zentrel bundle.
Usage: zentrel_host_test.py <zentrel-host> <Zentrel.vst3> [test names...]"""

import math
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "host"))
from hosttest import report, sine, write_pcm16  # noqa: E402
import hosttest  # noqa: E402

HOST = ""
BUNDLE = ""
LATENCY = 64
PARAMETER_NAMES = ["Input Gain", "Threshold", "Output", "Sidechain Filter", "DC Threshold", "Mix", "",
                   "Time Constant", "Bypass", "External Sidechain"]


def run(*args):
    return hosttest.run(HOST, *args)


def read_float_wav(path):
    """The channels of a 32-bit float WAV."""
    return hosttest.read_float_wav(path)[3]


def rms(channel):
    return math.sqrt(sum(x * x for x in channel) / len(channel))


def parameter_rows(stdout):
    return [line.split("\t") for line in stdout.splitlines() if line.startswith("parameter\t")]


def report(stdout):
    return dict(line.split(": ", 1) for line in stdout.splitlines() if ": " in line)


class ZentrelHostTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def path(self, name):
        return os.path.join(self.directory.name, name)

    def write_input(self, name="in.wav", frames=9600, frequency=1000, amplitude=0.25):
        return write_pcm16(self.path(name), [sine(frames, frequency, amplitude)] * 2)

    def process(self, *options, output="out.wav"):
        result = run("process", BUNDLE, self.path("in.wav"), self.path(output), *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        return report(result.stdout), read_float_wav(self.path(output))

    def assertProcessedOutput(self, channels, frames):
        for channel in channels:
            self.assertEqual(len(channel), frames)
            self.assertEqual(channel[:LATENCY], [0.0] * LATENCY)
            self.assertTrue(all(math.isfinite(x) for x in channel))
            peak = max(abs(x) for x in channel[frames // 2:])
            self.assertGreater(peak, 0.01)
            self.assertLess(peak, 2.0)


class Info(ZentrelHostTest):
    def test_finds_the_class_and_lists_ten_parameters_and_the_host_bypass(self):
        result = run("info", BUNDLE)
        self.assertEqual(result.returncode, 0, result.stderr)
        info = report(result.stdout)
        self.assertEqual(info["name"], "Zentrel")
        self.assertEqual(info["manufacturer"], "Ferrowyn")
        self.assertEqual(info["category"], "Fx|Dynamics")
        self.assertEqual(info["version"], "1.0.0")
        self.assertEqual(info["latency samples"], str(LATENCY))
        self.assertEqual(info["supports double precision"], "1")

        rows = parameter_rows(result.stdout)
        self.assertEqual([row[3] for row in rows], PARAMETER_NAMES + ["Bypass"])
        self.assertEqual([row[2] for row in rows], [str(i) for i in range(10)] + ["65536"])
        by_name = {row[3]: row for row in rows[:10]}
        self.assertEqual(by_name["Input Gain"][4], "dB")
        self.assertEqual(by_name["Input Gain"][9], "-18 dB")
        self.assertEqual(by_name["Sidechain Filter"][4], "Hz")
        self.assertEqual(by_name["Mix"][4], "%")
        self.assertEqual(by_name["Time Constant"][9], "0.2ms - 0.3sec")
        self.assertEqual(rows[10][9], "off")
        self.assertTrue(all(row[7] == "1" for row in rows))

    def test_accepts_mono_stereo_and_sidechain_layouts(self):
        info = report(run("info", BUNDLE).stdout)
        for layout in ("mono", "stereo", "stereo+mono sidechain", "stereo+stereo sidechain", "mono+mono sidechain"):
            self.assertEqual(info["layout " + layout], "yes", layout)


class Process(ZentrelHostTest):
    def test_32_and_64_bit_give_the_same_plausible_output_sixty_four_frames_late(self):
        self.write_input()
        levels32, out32 = self.process(output="out32.wav")
        levels64, out64 = self.process("--double", output="out64.wav")
        self.assertEqual(levels32["precision"], "32")
        self.assertEqual(levels64["precision"], "64")
        self.assertProcessedOutput(out32, 9600)
        self.assertProcessedOutput(out64, 9600)
        for a, b in zip(out32[0], out64[0]):
            self.assertAlmostEqual(a, b, places=6)

    def test_block_size_does_not_change_the_output(self):
        self.write_input()
        _, large = self.process("--block", "512", output="large.wav")
        _, small = self.process("--block", "37", output="small.wav")
        self.assertEqual(large, small)

    def test_host_bypass_passes_the_input_through_the_latency_delay(self):
        source = self.write_input()
        _, (left, right) = self.process("--set", "10=1")
        expected = [0.0] * LATENCY + source[0][:-LATENCY]
        for got, want in zip(left, expected):
            self.assertAlmostEqual(got, want, places=6)
        self.assertEqual(left, right)

    def test_mono_layout_processes_one_channel(self):
        self.write_input()
        levels, channels = self.process("--mono")
        self.assertEqual(levels["main channels"], "1")
        self.assertProcessedOutput(channels[:1], 9600)

    def test_an_external_sidechain_keys_the_compressor(self):
        self.write_input()
        write_pcm16(self.path("loud.wav"), [sine(9600, 200, 0.9)] * 2)
        write_pcm16(self.path("silent.wav"), [[0.0] * 9600] * 2)
        levels, keyed = self.process("--sidechain", self.path("loud.wav"), "--set", "External Sidechain=1",
                                     output="keyed.wav")
        self.assertEqual(levels["sidechain channels"], "2")
        _, unkeyed = self.process("--sidechain", self.path("silent.wav"), "--set", "External Sidechain=1",
                                  output="unkeyed.wav")
        self.assertProcessedOutput(keyed, 9600)
        self.assertLess(rms(keyed[0][4800:]), 0.9 * rms(unkeyed[0][4800:]))


class State(ZentrelHostTest):
    def test_a_new_instance_saves_ninety_six_bytes(self):
        result = run("state", BUNDLE, self.path("fresh.bin"))
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.path("fresh.bin"), "rb") as file:
            state = file.read()
        self.assertEqual(len(state), 96)
        self.assertEqual(state[:12], bytes(12))
        values = struct.unpack("<10d", state[12:92])
        self.assertEqual(values, (-18.0, 0.0, 0.0, 0.0, 5.0, 100.0, 0.0, 0.0, 1.0, 0.0))
        self.assertEqual(state[92:], bytes(4))

    def test_state_round_trips_through_the_host(self):
        self.write_input(frames=960)
        self.process("--set", "Mix=0.5", "--set", "Time Constant=0.6", "--state-out", self.path("saved.bin"))
        with open(self.path("saved.bin"), "rb") as file:
            saved = file.read()
        self.assertEqual(len(saved), 96)
        values = struct.unpack("<10d", saved[12:92])
        self.assertEqual(values[5], 50.0)
        self.assertEqual(values[7], 3.0)

        self.process("--state-in", self.path("saved.bin"), "--state-out", self.path("again.bin"))
        with open(self.path("again.bin"), "rb") as file:
            self.assertEqual(file.read(), saved)

    def test_a_short_state_is_refused(self):
        self.write_input(frames=960)
        with open(self.path("short.bin"), "wb") as file:
            file.write(bytes(92))
        result = run("process", BUNDLE, self.path("in.wav"), self.path("out.wav"), "--state-in", self.path("short.bin"))
        self.assertNotEqual(result.returncode, 0)


if __name__ == "__main__":
    HOST, BUNDLE = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
