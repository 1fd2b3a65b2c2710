#!/usr/bin/env python3
"""Runs the console host zentrel-host (JUCE's VST3 hosting) against the built Zentrel bundle: what a
JUCE host makes of its records, renders compared with the stored renders of tests/fixtures (handed
over by zentrel-chain-render-fixture) and properties of what the user hears, and its state.
The byte-level class ID and the factory's own records are checked by the dlopen tests in tests/vst3
(ZentrelFactory).
Usage: zentrel_host_test.py <zentrel-host> <Zentrel.vst3> <zentrel-chain-render-fixture> [test names...]"""

import math
import os
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "host"))
from hosttest import FolderTest, read_bytes, read_raw_float64, report, write_bytes, write_float32  # noqa: E402
import hosttest  # noqa: E402

HOST = ""
BUNDLE = ""
FIXTURE = ""
LATENCY = 64
CONTINUOUS = "2147483647"  # JUCE's step count for a parameter without steps

# index, id, name, unit, default (normalised), steps, automatable, value (normalised), value text
PARAMETER_ROWS = [
    ["0", "0", "Input Gain", "dB", "0.8125", CONTINUOUS, "1", "0.8125", "-18 dB"],
    ["1", "1", "Threshold", "", "0", CONTINUOUS, "1", "0", "0.0"],
    ["2", "2", "Output", "dB", "0.5", CONTINUOUS, "1", "0.5", "0.0 dB"],
    ["3", "3", "Sidechain Filter", "Hz", "0", CONTINUOUS, "1", "0", "0 Hz"],
    ["4", "4", "DC Threshold", "", "0.5", CONTINUOUS, "1", "0.5", "5.0"],
    ["5", "5", "Mix", "%", "1", CONTINUOUS, "1", "1", "100 %"],
    ["6", "6", "Meter", "", "0", CONTINUOUS, "0", "0", "0.00"],
    ["7", "7", "Time Constant", "", "0", "6", "1", "0", "0.2ms - 0.3sec"],
    ["8", "8", "Bypass", "", "1", "2", "1", "1", "1"],
    ["9", "9", "External Sidechain", "", "0", "2", "1", "0", "0"],
    ["10", "65536", "Bypass", "", "0", "2", "1", "0", "off"],
]

DEFAULT_VALUES = (-18.0, 0.0, 0.0, 0.0, 5.0, 100.0, 0.0, 0.0, 1.0, 0.0)

# Compression that works hard on the loud passages (Input Gain -12 dB, Threshold 5, "0.2ms - 0.8sec"),
# internally and externally keyed. Settings go in as states: plain values, whatever the host's
# command-line syntax for values.
COMPRESSING = (-12.0, 5.0, 0.0, 0.0, 5.0, 100.0, 0.0, 1.0, 1.0, 0.0)
EXTERNALLY_KEYED = COMPRESSING[:9] + (1.0,)


def run(*args):
    return hosttest.run(HOST, *args)


def passages(frames, rate, frequency, loud, quiet, loud_first=False):
    """A tone in four passages, quiet and loud by turns, so the compressor has work to do and to stop doing."""
    quarter = frames // 4
    level = [(loud if (i // quarter) % 2 != loud_first else quiet) for i in range(frames)]
    return [level[i] * (math.sin(2 * math.pi * frequency * i / rate) + 0.3 * math.sin(6 * math.pi * frequency * i / rate))
            for i in range(frames)]


def rms(samples):
    return math.sqrt(sum(x * x for x in samples) / len(samples))


def state_bytes(values, editor=bytes(12), host_bypass=0):
    return editor + struct.pack("<10d", *values) + struct.pack("<i", host_bypass)


def fixture_cases():
    """The stored-render cases: (index, name, sample rate, keyed)."""
    result = subprocess.run([FIXTURE, "list"], capture_output=True, text=True, timeout=60, check=True)
    rows = [line.split("\t") for line in result.stdout.splitlines()]
    return [(int(index), name, int(rate), keyed == "1") for index, name, rate, keyed in rows]


class ZentrelHostTest(FolderTest):
    def write_input(self, rate=48000, frames=4000, name="in.wav"):
        return write_float32(self.path(name), [passages(frames, rate, 440, 0.8, 0.05),
                                               passages(frames, rate, 660, 0.6, 0.04)], rate)

    def write_sidechain(self, channels, rate=48000, frames=4000):
        """Loud where the main input is quiet, so keying from it changes the output."""
        signal = passages(frames, rate, 110, 0.9, 0.0, loud_first=True)
        write_float32(self.path("sc%d.wav" % channels), [signal] * channels, rate)
        return self.path("sc%d.wav" % channels)

    def render(self, *options, raw="host.raw", input_name="in.wav"):
        """Renders through the host; returns the report and the raw output bytes."""
        result = run("render", BUNDLE, self.path(input_name), self.path("out.wav"), "--raw-out", self.path(raw), *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        return report(result.stdout), read_bytes(self.path(raw))

    def settings(self, values, name="settings.bin"):
        """A state that sets these plain values, for --state-in."""
        write_bytes(self.path(name), state_bytes(values))
        return ("--state-in", self.path(name))

    def fixture(self, index):
        """Writes the files of a stored-render case into a folder of its own; returns the folder."""
        folder = self.path("case%d" % index)
        os.makedirs(folder, exist_ok=True)
        result = subprocess.run([FIXTURE, "write", str(index), folder], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return folder

    def load_state(self, data, name="in.bin"):
        """Loads the bytes into a new instance; returns the report and the state it then saves."""
        write_bytes(self.path(name), data)
        result = run("state", "load", BUNDLE, self.path(name), "--save", self.path("saved.bin"))
        self.assertEqual(result.returncode, 0, result.stderr)
        return report(result.stdout), read_bytes(self.path("saved.bin"))


class Info(ZentrelHostTest):
    def test_records_as_a_juce_host_reads_them(self):
        result = run("info", BUNDLE)
        self.assertEqual(result.returncode, 0, result.stderr)
        info = report(result.stdout)
        self.assertEqual(info["name"], "Zentrel")
        self.assertEqual(info["manufacturer"], "Ferrowyn")
        self.assertEqual(info["category"].split("|"), ["Fx", "Dynamics"])
        self.assertEqual(info["version"], "1.0.0")
        self.assertEqual(info["format"], "VST3")
        self.assertEqual(info["is instrument"], "0")

    def test_latency_tail_precision_and_layouts(self):
        info = report(run("info", BUNDLE).stdout)
        self.assertEqual(info["latency samples"], str(LATENCY))
        self.assertEqual(info["tail seconds"], "0")
        self.assertEqual(info["supports double precision"], "1")
        for layout in ("mono", "stereo", "stereo+mono sidechain", "stereo+stereo sidechain", "mono+mono sidechain"):
            self.assertEqual(info["layout " + layout], "yes", layout)

    def test_parameter_list_as_a_host_sees_it(self):
        stdout = run("info", BUNDLE).stdout
        rows = [line.split("\t")[1:] for line in stdout.splitlines() if line.startswith("parameter\t")]
        self.assertEqual(report(stdout)["parameters"], "11")
        for expected, row in zip(PARAMETER_ROWS, rows):
            self.assertEqual(row, expected)
        self.assertEqual([row[2] for row in rows].count("Bypass"), 2)


class Render(ZentrelHostTest):
    def assertSameRender(self, host, expected, message=""):
        # Bytes first: cheap and exact. On a difference, name the first sample that differs.
        if host != expected:
            first = next((i for i in range(0, min(len(host), len(expected)), 8) if host[i:i + 8] != expected[i:i + 8]),
                         min(len(host), len(expected)))
            self.fail("%s: %d and %d bytes, first difference at value %d of the interleaved output"
                      % (message, len(host), len(expected), first // 8))

    def test_host_renders_equal_the_stored_renders(self):
        # Every layout hears the stored outputs: the two channels are processed apart, so a mono
        # layout's output and, with a mono key, the keyed left channel are the stored left channel.
        for index, name, rate, keyed in fixture_cases():
            folder = self.fixture(index)
            expected = read_bytes(os.path.join(folder, "expected.raw"))
            expected_left = b"".join(expected[i:i + 8] for i in range(0, len(expected), 16))
            state = ("--state-in", os.path.join(folder, "state.bin"))
            key = lambda file: ("--sidechain", os.path.join(folder, file)) if keyed else ()
            layouts = [("stereo", key("key.wav"), 2), ("mono", ("--mono",) + key("key-left.wav"), 1)]
            if keyed:
                layouts.append(("stereo + mono key", key("key-left.wav"), 2))
            for precision in ((), ("--double",)):
                for layout, options, channels in layouts:
                    with self.subTest(case=name, precision=precision, layout=layout):
                        keys, host = self.render(*state, *options, *precision,
                                                 input_name=os.path.join(folder, "in.wav"))
                        self.assertEqual((keys["sample rate"], keys["precision"], keys["main channels"]),
                                         (str(rate), "64" if precision else "32", str(channels)))
                        if layout == "stereo":
                            self.assertSameRender(host, expected, name)
                        else:
                            left = b"".join(host[i:i + 8] for i in range(0, len(host), 8 * channels))
                            self.assertSameRender(left, expected_left, name + ", left channel")

    def test_an_external_sidechain_keys_the_compressor(self):
        self.write_input()
        write_float32(self.path("silent.wav"), [[0.0] * 4000] * 2)
        keyed_with = {"keyed": self.write_sidechain(2), "unkeyed": self.path("silent.wav")}
        left = {}
        for name, sidechain in keyed_with.items():
            self.render(*self.settings(EXTERNALLY_KEYED), "--sidechain", sidechain, "--double", raw=name + ".raw")
            left[name] = read_raw_float64(self.path(name + ".raw"), 2)[0]
        # Frames 2000 to 3000: a quiet passage of the input under a loud one of the key.
        quiet_under_loud_key = slice(2000 + LATENCY, 3000)
        self.assertLess(rms(left["keyed"][quiet_under_loud_key]), 0.8 * rms(left["unkeyed"][quiet_under_loud_key]))

    def test_block_sizes_do_not_change_the_output(self):
        self.write_input()
        for precision in ((), ("--double",)):
            with self.subTest(precision=precision):
                _, large = self.render(*self.settings(COMPRESSING), "--block", "512", *precision)
                for block in ("37", "1"):
                    _, small = self.render(*self.settings(COMPRESSING), "--block", block, *precision)
                    self.assertSameRender(small, large, "block " + block)

    def test_plugin_bypass_passes_the_input_delayed_by_the_latency(self):
        source = self.write_input()
        for precision in ((), ("--double",)):
            with self.subTest(precision=precision):
                self.render(*self.settings(COMPRESSING[:8] + (0.0, 0.0)), *precision)
                for got, sent in zip(read_raw_float64(self.path("host.raw"), 2), source):
                    self.assertEqual(got, [0.0] * LATENCY + sent[:-LATENCY])

    def test_host_bypass_passes_the_input_delayed_by_the_latency(self):
        source = self.write_input()
        for precision in ((), ("--double",)):
            with self.subTest(precision=precision):
                keys, _ = self.render("--host-bypass", *self.settings(COMPRESSING), *precision)
                self.assertEqual(keys["host bypass"], "1")
                for got, sent in zip(read_raw_float64(self.path("host.raw"), 2), source):
                    self.assertEqual(got, [0.0] * LATENCY + sent[:-LATENCY])

    def test_a_change_reaches_the_plugin_with_the_block_that_starts_at_its_frame(self):
        # Mix to 50 % at frame 1001: everything before it is untouched, and the change is heard at once.
        self.write_input()
        frame = 1001
        for precision in ((), ("--double",)):
            with self.subTest(precision=precision):
                _, unchanged = self.render(*self.settings(COMPRESSING), "--block", "256", *precision,
                                           raw="unchanged.raw")
                _, changed = self.render(*self.settings(COMPRESSING), "--block", "256",
                                         "--change", "Mix=50 %%@%d" % frame, *precision)
                boundary = frame * 2 * 8
                self.assertEqual(changed[:boundary], unchanged[:boundary])
                self.assertNotEqual(changed[boundary:boundary + 16], unchanged[boundary:boundary + 16])


class State(ZentrelHostTest):
    def test_a_new_instance_saves_ninety_six_bytes(self):
        result = run("state", "save", BUNDLE, self.path("fresh.bin"))
        self.assertEqual(result.returncode, 0, result.stderr)
        state = read_bytes(self.path("fresh.bin"))
        self.assertEqual(len(state), 96)
        self.assertEqual(state[:12], bytes(12))
        self.assertEqual(state[12:20], bytes.fromhex("00000000000032c0"))
        self.assertEqual(state[76:84], bytes.fromhex("000000000000f03f"))
        self.assertEqual(struct.unpack("<10d", state[12:92]), DEFAULT_VALUES)
        self.assertEqual(state[92:], bytes(4))

    def test_a_saved_state_round_trips_into_a_second_instance(self):
        run("state", "save", BUNDLE, self.path("fresh.bin"))
        fresh = read_bytes(self.path("fresh.bin"))
        keys, saved = self.load_state(fresh)
        self.assertEqual((keys["setState result"], keys["setComponentState result"]), ("0", "0"))
        self.assertEqual(saved, fresh)

    def test_changed_parameters_round_trip_and_render_as_when_set(self):
        self.write_input()
        settings = ("--set", "Input Gain=-12 dB", "--set", "Mix=50 %", "--set", "Time Constant=0.2ms - 0.8sec")
        _, set_directly = self.render(*settings, "--double", "--state-out", self.path("changed.bin"))
        changed = read_bytes(self.path("changed.bin"))
        self.assertEqual(struct.unpack("<10d", changed[12:92]),
                         (-12.0, 0.0, 0.0, 0.0, 5.0, 50.0, 0.0, 1.0, 1.0, 0.0))
        _, saved = self.load_state(changed)
        self.assertEqual(saved, changed)

        _, restored = self.render("--state-in", self.path("changed.bin"), "--double", raw="restored.raw")
        _, default = self.render("--double", raw="default.raw")
        self.assertEqual(restored, set_directly)
        self.assertNotEqual(restored, default)

    def test_a_saved_host_bypass_is_restored(self):
        source = self.write_input()
        write_bytes(self.path("bypassed.bin"), state_bytes(DEFAULT_VALUES, host_bypass=1))
        _, saved = self.load_state(read_bytes(self.path("bypassed.bin")))
        self.assertEqual(saved[92:], struct.pack("<i", 1))
        self.render("--state-in", self.path("bypassed.bin"), "--double")
        left, _ = read_raw_float64(self.path("host.raw"), 2)
        self.assertEqual(left, [0.0] * LATENCY + source[0][:-LATENCY])

    def test_short_empty_and_damaged_streams_restore_what_can_be_read(self):
        editor = struct.pack("<iif", 815, 331, 1.5)
        values = (-30.0, 2.0, 3.0, 100.0, 7.0, 40.0, 0.0, 2.0, 0.0, 1.0)
        complete = state_bytes(values, editor, host_bypass=1)
        nan = float("nan")

        def cut(k):
            """The first k parameters restored, parameter k set to 0.0 (in range for every parameter), the rest kept."""
            return values[:k] + (0.0,) + DEFAULT_VALUES[k + 1:]

        # name, stream, setState result, editor block saved afterwards, values, host bypass
        cases = [
            ("empty", b"", "1", bytes(12), DEFAULT_VALUES, 0),
            ("editor block only", editor, "1", editor, cut(0), 0),
            ("three parameters", complete[:12 + 8 * 3], "1", editor, cut(3), 0),
            ("five parameters", complete[:12 + 8 * 5], "1", editor, cut(5), 0),
            ("eight parameters and a half", complete[:12 + 8 * 8 + 4], "1", editor, cut(8), 0),
            ("host bypass cut short", complete[:95], "1", editor, values, 0),
            ("bytes after the host bypass", complete + b"\xff" * 4, "0", editor, values, 1),
            ("NaN values restore the defaults",
             state_bytes((nan,) + values[1:5] + (nan,) + values[6:], editor), "0", editor,
             (-18.0,) + values[1:5] + (100.0,) + values[6:], 0),
            ("out-of-range values are rounded and clamped",
             state_bytes((50.0, -1.0, 30.0, 2000.0, 11.0, 150.0, 0.0, 2.5, 0.4, -0.6), editor), "0", editor,
             (0.0, 0.0, 20.0, 1000.0, 10.0, 100.0, 0.0, 3.0, 0.0, 0.0), 0),
            ("garbage editor block", state_bytes(values, bytes.fromhex("deadbeef01020304017f7f7f")), "0",
             bytes.fromhex("deadbeef01020304017f7f7f"), values, 0),
        ]
        for name, stream, result, saved_editor, saved_values, host_bypass in cases:
            with self.subTest(name):
                keys, saved = self.load_state(stream)
                self.assertEqual((keys["state bytes"], keys["setState result"], keys["setComponentState result"]),
                                 (str(len(stream)), result, "0"))
                self.assertEqual(len(saved), 96)
                self.assertEqual(saved[:12], saved_editor)
                self.assertEqual(struct.unpack("<10d", saved[12:92]), saved_values)
                self.assertEqual(struct.unpack("<i", saved[92:])[0], host_bypass)


if __name__ == "__main__":
    HOST, BUNDLE, FIXTURE = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
