#!/usr/bin/env python3
"""Checks zentrel-host against FixturePlug.vst3: output = input * Gain (plain 0 to 2), or the
sidechain with "Source" at "sidechain", silence at "none", or the input with either "Bypass" on;
a read-only "Level"; 64 samples of reported latency; state = five float64 normalised values.
With the Zentrel bundle given too, also reads values against Zentrel's own parameters.
Usage: test-host.py <zentrel-host> <FixturePlug.vst3> [<Zentrel.vst3>] [test names...]"""

import os
import struct
import sys
import unittest

from hosttest import (FolderTest, read_bytes, read_float_wav, read_raw_float64, report, sine, write_bytes, write_float32,
                      write_pcm16)
import hosttest

HOST = ""
FIXTURE = ""
ZENTREL = ""


def run(*args):
    return hosttest.run(HOST, *args, timeout=60)


class HostTest(FolderTest):
    def stereo_input(self, frames=4410):
        return write_pcm16(self.path("in.wav"), [sine(frames, 440, 0.5), sine(frames, 1000, 0.25)])

    def render(self, *options, input_name="in.wav"):
        result = run("render", FIXTURE, self.path(input_name), self.path("out.wav"), *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        return report(result.stdout), read_float_wav(self.path("out.wav"))

    def assertSamples(self, actual, expected):
        self.assertEqual(len(actual), len(expected))
        for index, (a, e) in enumerate(zip(actual, expected)):
            self.assertAlmostEqual(a, e, places=6, msg="sample %d" % index)


class CommandLineErrors(HostTest):
    def test_failures_print_one_error_line_and_exit_non_zero(self):
        self.stereo_input(100)
        write_pcm16(self.path("three.wav"), [sine(100, 440, 0.5)] * 3)
        os.makedirs(self.path("Empty.vst3"))
        cases = [
            ((), "no command"),
            (("bogus",), "unknown command"),
            (("info",), "usage"),
            (("info", self.path("Missing.vst3")), "no such bundle"),
            (("state", "save", self.path("Missing.vst3"), self.path("s.bin")), "no such bundle"),
            (("state", FIXTURE, self.path("s.bin")), "usage"),
            (("state", "save", FIXTURE, self.path("s.bin"), "--save", self.path("t.bin")), "belongs to state load"),
            (("state", "load", FIXTURE, self.path("none.bin")), "cannot read state file"),
            (("render", self.path("Missing.vst3"), self.path("in.wav"), self.path("o.wav")), "no such bundle"),
            (("info", self.directory.name), "not a VST3 bundle"),
            (("info", self.path("Empty.vst3")), "no VST3 plug-in found"),
            (("process", FIXTURE, self.path("in.wav"), self.path("o.wav")), "unknown command"),
            (("render", FIXTURE, self.path("in.wav")), "render needs"),
            (("render", FIXTURE, self.path("nothing.wav"), self.path("o.wav")), "audio file not found"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--block", "0"), "bad block size"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--block"), "missing value"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--speed"), "unknown option"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--set", "Gain=2.5"), "out of range"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--set", "Gain"), "bad --set"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--set", "Volume=0.5"), "no parameter named"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--set", "5=0.5"), "no parameter with index"),
            (("render", FIXTURE, self.path("three.wav"), self.path("o.wav")), "does not accept main 3"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--state-in", self.path("none.bin")),
             "cannot read state file"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--rate", "44100"), "not 44100 Hz"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--rate", "fast"), "bad sample rate"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--change", "Gain=0.5"), "bad --change"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--change", "Gain=0.5@x"), "bad frame"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--change", "Gain=0.5@100"), "beyond"),
            (("render", FIXTURE, self.path("in.wav"), self.path("o.wav"), "--change", "Volume=0.5@10"),
             "no parameter named"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith("error: "), lines[0])
                self.assertIn(message, lines[0])
        self.assertFalse(os.path.exists(self.path("o.wav")))

    def test_help_lists_the_commands(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        for command in ("info", "render", "state save", "state load", "--sidechain", "--state-in", "--double",
                        "--rate", "--change", "--host-bypass", "--raw-out"):
            self.assertIn(command, result.stdout)


class Info(HostTest):
    def test_reports_description_latency_layouts_and_parameters(self):
        result = run("info", FIXTURE)
        self.assertEqual(result.returncode, 0, result.stderr)
        keys = report(result.stdout)
        self.assertEqual(keys["name"], "FixturePlug")
        self.assertEqual(keys["manufacturer"], "Fixture Works")
        self.assertEqual(keys["latency samples"], "64")
        self.assertEqual(keys["tail seconds"], "0")
        self.assertEqual(keys["parameters"], "5")
        for layout in ("mono", "stereo", "stereo+mono sidechain", "stereo+stereo sidechain", "mono+mono sidechain"):
            self.assertEqual(keys["layout " + layout], "yes")
        rows = [line.split("\t") for line in result.stdout.splitlines() if line.startswith(("parameter\t", "bus\t"))]
        self.assertIn(["bus", "input", "1", "Sidechain", "2", "0", "0"], rows)
        self.assertIn(["parameter", "0", "0", "Gain", "x", "0.5", "2147483647", "1", "0.5", "1.000"], rows)
        self.assertIn(["parameter", "1", "1", "Source", "", "0", "3", "1", "0", "main"], rows)
        self.assertIn(["parameter", "4", "65536", "Bypass", "", "0", "2", "1", "0", "0.000"], rows)


class Render(HostTest):
    def test_output_is_float_wav_of_input_length_with_levels_reported(self):
        source = self.stereo_input(4410)  # not a multiple of the block: the last block is short
        keys, (tag, bits, rate, channels) = self.render("--block", "100", "--set", "Gain=0.5")
        self.assertEqual((tag, bits, rate), (3, 32, 48000))
        for channel in range(2):
            self.assertSamples(channels[channel], [0.5 * sample for sample in source[channel]])
            self.assertAlmostEqual(float(keys["output %d peak" % channel]), max(map(abs, channels[channel])), places=6)
            self.assertAlmostEqual(float(keys["input %d peak" % channel]), max(map(abs, source[channel])), places=6)
        self.assertEqual(keys["frames"], "4410")
        self.assertEqual(keys["latency samples"], "64")
        self.assertEqual(keys["precision"], "32")

    def test_double_precision_gives_the_same_samples(self):
        source = self.stereo_input(1000)
        keys, (_, _, _, channels) = self.render("--double", "--set", "0=0.5")
        self.assertEqual(keys["precision"], "64")
        self.assertSamples(channels[1], [0.5 * sample for sample in source[1]])

    def test_mono_takes_the_first_channel(self):
        source = self.stereo_input(1000)
        keys, (_, _, _, channels) = self.render("--mono")
        self.assertEqual(len(channels), 1)
        self.assertEqual(keys["main channels"], "1")
        self.assertSamples(channels[0], source[0])

    def test_sidechain_reaches_the_second_input_bus_and_is_padded_with_silence(self):
        self.stereo_input(1000)
        sidechain = write_pcm16(self.path("sc.wav"), [sine(600, 100, 0.75)])
        keys, (_, _, _, channels) = self.render("--sidechain", self.path("sc.wav"), "--set", "Source=sidechain")
        self.assertEqual(keys["sidechain channels"], "1")
        for channel in channels:
            self.assertSamples(channel, sidechain[0] + [0.0] * 400)

    def test_host_bypass_switches_the_bypass_parameter_on(self):
        source = self.stereo_input(1000)
        keys, (_, _, _, channels) = self.render("--set", "Gain=0", "--host-bypass")
        self.assertEqual(keys["host bypass"], "1")
        self.assertSamples(channels[0], source[0])

    def test_raw_output_holds_every_bit_and_a_change_lands_on_its_frame(self):
        source = write_float32(self.path("f.wav"), [sine(1000, 440, 0.5), sine(1000, 1000, 0.25)])
        for precision in ((), ("--double",)):
            with self.subTest(precision=precision):
                keys, _ = self.render("--block", "100", "--set", "Gain=1", "--change", "Gain=0.5@250",
                                      "--raw-out", self.path("out.raw"), *precision, input_name="f.wav")
                self.assertEqual(keys["change at 250 Gain"], "0.500")
                left, right = read_raw_float64(self.path("out.raw"), 2)
                self.assertEqual(left, source[0][:250] + [0.5 * x for x in source[0][250:]])
                self.assertEqual(right, source[1][:250] + [0.5 * x for x in source[1][250:]])

    def test_rate_names_the_rate_the_input_has(self):
        self.stereo_input(100)
        keys, _ = self.render("--rate", "48000")
        self.assertEqual(keys["sample rate"], "48000")


class ParameterValues(HostTest):
    """--set and --change read plain values in the parameter's unit, step texts and norm: values."""

    def render_with(self, option, setting):
        self.stereo_input(100)
        argument = setting + "@0" if option == "--change" else setting
        return run("render", FIXTURE, self.path("in.wav"), self.path("out.wav"), option, argument,
                   "--state-out", self.path("state.bin"))

    def test_accepted_values_reach_the_plugin_normalised(self):
        # setting, the plug-in's text of it, normalised Gain, Source, Bypass, Level, host bypass
        cases = [
            ("Gain=0.5", "Gain", "0.500", (0.25, 0, 0, 0, 0)),
            ("Gain=1.5 x", "Gain", "1.500", (0.75, 0, 0, 0, 0)),
            ("gain=1.5X", "Gain", "1.500", (0.75, 0, 0, 0, 0)),
            ("Gain=+5e-1", "Gain", "0.500", (0.25, 0, 0, 0, 0)),
            ("Gain=2", "Gain", "2.000", (1, 0, 0, 0, 0)),
            ("Gain=norm:0.125", "Gain", "0.250", (0.125, 0, 0, 0, 0)),
            ("0=0", "Gain", "0.000", (0, 0, 0, 0, 0)),
            ("Source=sidechain", "Source", "sidechain", (0.5, 0.5, 0, 0, 0)),
            ("SOURCE=None", "Source", "none", (0.5, 1, 0, 0, 0)),
            ("Source=1", "Source", "sidechain", (0.5, 0.5, 0, 0, 0)),
            ("Bypass=1", "Bypass", "1.000", (0.5, 0, 1, 0, 0)),  # the plug-in's own, not the host's
            ("4=1", "Bypass", "1.000", (0.5, 0, 0, 0, 1)),  # the host bypass by its index
        ]
        for option in ("--set", "--change"):
            for setting, name, text, values in cases:
                with self.subTest(option=option, setting=setting):
                    result = self.render_with(option, setting)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    key = ("set " if option == "--set" else "change at 0 ") + name
                    self.assertEqual(report(result.stdout)[key], text)
                    self.assertEqual(struct.unpack("<5d", read_bytes(self.path("state.bin"))), values)

    def test_refused_values_name_the_parameter_and_what_it_takes(self):
        gain = "Gain takes 0 to 2 x"
        source = 'Source takes 0 to 2 in whole steps or one of "main", "sidechain", "none"'
        cases = [
            ("Gain=loud", '"loud" is not a number; ' + gain),
            ("Gain=nan", '"nan" is not a number; ' + gain),
            ("Gain=2.5", "2.5 is out of range; " + gain),
            ("Gain=-0.001", "-0.001 is out of range; " + gain),
            ("Gain=1 dB", "dB is not the unit of Gain; " + gain),
            ("Gain=norm:1.5", '"norm:1.5" is no normalised value: those run from norm:0 to norm:1; ' + gain),
            ("Gain=norm:half", '"norm:half" is no normalised value: those run from norm:0 to norm:1; ' + gain),
            ("Bypass=1 x", "Bypass has no unit, so not x; Bypass takes 0 to 1 in whole steps"),
            ("Bypass=0.5", "0.5 lies between two steps; Bypass takes 0 to 1 in whole steps"),
            ("Source=both", '"both" is neither a number nor a text of the parameter; ' + source),
            ("Source=3", "3 is out of range; " + source),
            ("Level=0", "Level is read-only: the plug-in reports it, a host cannot set it"),
            ("Volume=1", 'no parameter named "Volume"; the names are "Gain", "Source", "Bypass", "Level", '
                         "and the host bypass is --host-bypass"),
        ]
        for option in ("--set", "--change"):
            for setting, message in cases:
                with self.subTest(option=option, setting=setting):
                    result = self.render_with(option, setting)
                    self.assertEqual(result.returncode, 1)
                    argument = setting + "@0" if option == "--change" else setting
                    self.assertEqual(result.stderr, "error: %s %s: %s\n" % (option, argument, message))
                    self.assertFalse(os.path.exists(self.path("out.wav")))


class ZentrelParameterValues(HostTest):
    """The same reading against Zentrel's own names, units and texts; the state holds plain values."""

    DEFAULTS = (-18.0, 0.0, 0.0, 0.0, 5.0, 100.0, 0.0, 0.0, 1.0, 0.0)

    def setUp(self):
        if not ZENTREL:
            self.skipTest("no Zentrel bundle given")
        super().setUp()

    def render_with(self, *settings):
        self.stereo_input(100)
        return run("render", ZENTREL, self.path("in.wav"), self.path("out.wav"), *settings,
                   "--state-out", self.path("state.bin"))

    def test_plain_values_texts_and_steps_land_in_the_plugin(self):
        # setting, parameter index, the plain value the plug-in then holds: JUCE carries 32-bit
        # normalised values, so within 1e-4 on a range of 1000
        cases = [
            ("Threshold=5", 1, 5.0),
            ("Input Gain=-6", 0, -6.0),
            ("Input Gain=-6 dB", 0, -6.0),
            ("input gain=-6dB", 0, -6.0),
            ("Output=norm:0.25", 2, -10.0),
            ("Mix=50 %", 5, 50.0),
            ("Sidechain Filter=200 Hz", 3, 200.0),
            ("DC Threshold=0", 4, 0.0),
            ("Time Constant=0.4ms - 2sec", 7, 2.0),
            ("Time Constant=2", 7, 2.0),
            ("Bypass=0", 8, 0.0),
            ("External Sidechain=1", 9, 1.0),
        ]
        for setting, index, plain in cases:
            with self.subTest(setting):
                result = self.render_with("--set", setting)
                self.assertEqual(result.returncode, 0, result.stderr)
                state = read_bytes(self.path("state.bin"))
                values = struct.unpack("<10d", state[12:92])
                self.assertAlmostEqual(values[index], plain, delta=1e-4)
                self.assertEqual(values[:index] + values[index + 1:], self.DEFAULTS[:index] + self.DEFAULTS[index + 1:])
                self.assertEqual(state[92:], bytes(4), "the host bypass stays off")

    def test_refused_values_name_the_parameter_and_its_range_or_texts(self):
        texts = '"0.2ms - 0.3sec", "0.2ms - 0.8sec", "0.4ms - 2sec", "0.8ms - 5sec", "0.2ms - Auto", "0.4ms - Auto"'
        cases = [
            ("Threshold=loud", '"loud" is not a number; Threshold takes 0 to 10'),
            ("Input Gain=5", "5 is out of range; Input Gain takes -96 to 0 dB"),
            ("Input Gain=-6 %", "% is not the unit of Input Gain; Input Gain takes -96 to 0 dB"),
            ("Mix=50 dB", "dB is not the unit of Mix; Mix takes 0 to 100 %"),
            ("Sidechain Filter=2 kHz", "kHz is not the unit of Sidechain Filter; Sidechain Filter takes 0 to 1000 Hz"),
            ("Time Constant=fast", '"fast" is neither a number nor a text of the parameter; '
                                   "Time Constant takes 0 to 5 in whole steps or one of " + texts),
            ("Time Constant=2.5", "2.5 lies between two steps; Time Constant takes 0 to 5 in whole steps or one of " + texts),
            ("Bypass=2", "2 is out of range; Bypass takes 0 to 1 in whole steps"),
            ("Volume=1", 'no parameter named "Volume"; the names are "Input Gain", "Threshold", "Output", '
                         '"Sidechain Filter", "DC Threshold", "Mix", ')
        ]
        for setting, message in cases:
            with self.subTest(setting):
                result = self.render_with("--set", setting)
                self.assertEqual(result.returncode, 1)
                self.assertTrue(result.stderr.startswith("error: --set %s: %s" % (setting, message)), result.stderr)
                self.assertEqual(len(result.stderr.splitlines()), 1)

    def test_the_meter_is_not_for_setting(self):
        # Untitled or titled "Meter" and read-only: either way no --set reaches it by that name.
        result = self.render_with("--set", "Meter=0.5")
        self.assertEqual(result.returncode, 1)
        self.assertIn("Meter", result.stderr)


def wav_bytes(tag, channels=2, rate=48000, bits=16, chunks=None, extensible=False):
    """A WAV file's bytes with this format chunk (and a few bytes of data), or with the given chunks.
    Extensible: the tag goes into the sub-format GUID of a WAVE_FORMAT_EXTENSIBLE chunk."""
    if chunks is None:
        block = channels * bits // 8
        fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else tag, channels, rate, rate * block, block, bits)
        if extensible:
            fmt += struct.pack("<HHIH", 22, bits, 3, tag) + bytes.fromhex("000000001000800000aa00389b71")
        chunks = [(b"fmt ", fmt), (b"data", bytes(4 * max(block, 1)))]
    body = b"WAVE" + b"".join(name + struct.pack("<I", len(data)) + data for name, data in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


class AudioFileErrors(HostTest):
    def test_an_unreadable_input_says_what_the_file_is(self):
        readable = "readable are 8, 16, 24 and 32-bit integer PCM and 32-bit float"
        cases = [
            ("empty", b"", "an empty file, not a WAV file"),
            ("ogg", b"OggS\0\2" + bytes(40), "not a WAV file: it starts with 'OggS', an Ogg file"),
            ("flac", b"fLaC" + bytes(40), "not a WAV file: it starts with 'fLaC', a FLAC file"),
            ("text", b"hello, world\n", "not a WAV file: it starts with 'hell'"),
            ("binary", b"\x00\x01\xfe\xff" + bytes(20), "not a WAV file: it starts with '\\x00\\x01\\xFE\\xFF'"),
            ("cut short", b"RIFF\x10\0", "a WAV file cut short in its header"),
            ("avi", b"RIFF" + struct.pack("<I", 4) + b"AVI ", "a RIFF file of the form 'AVI ', not a WAV file"),
            ("no format chunk", wav_bytes(1, chunks=[(b"data", bytes(8))]), "a WAV file without a format chunk"),
            ("64-bit float", wav_bytes(3, bits=64), "a WAV file with unsupported encoding: 64-bit float; " + readable),
            ("extensible 64-bit float", wav_bytes(3, bits=64, extensible=True),
             "a WAV file with unsupported encoding: 64-bit float; " + readable),
            ("extensible mu-law", wav_bytes(7, bits=8, extensible=True),
             "a WAV file with unsupported encoding: mu-law; " + readable),
            ("a-law", wav_bytes(6, bits=8), "a WAV file with unsupported encoding: A-law; " + readable),
            ("adpcm", wav_bytes(2, bits=4), "a WAV file with unsupported encoding: Microsoft ADPCM; " + readable),
            ("no channels", wav_bytes(1, channels=0), "a WAV file with no channels"),
        ]
        for name, data, message in cases:
            with self.subTest(name):
                write_bytes(self.path("bad.wav"), data)
                result = run("render", FIXTURE, self.path("bad.wav"), self.path("out.wav"))
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, "error: cannot read %s: %s\n" % (self.path("bad.wav"), message))

    def test_missing_files_and_folders_are_named_as_such(self):
        self.stereo_input(100)
        cases = [
            ((self.path("missing.wav"),), "audio file not found: " + self.path("missing.wav")),
            ((self.directory.name,), "not an audio file but a folder: " + self.directory.name),
            ((self.path("in.wav"), "--sidechain", self.path("sc.wav")), "audio file not found: " + self.path("sc.wav")),
        ]
        for (source, *options), message in cases:
            with self.subTest(message):
                result = run("render", FIXTURE, source, self.path("out.wav"), *options)
                self.assertEqual((result.returncode, result.stderr), (1, "error: " + message + "\n"))

    def test_the_contents_decide_not_the_name(self):
        source = write_pcm16(self.path("in.audio"), [sine(100, 440, 0.5)])
        keys, (_, _, _, channels) = self.render("--mono", input_name="in.audio")
        self.assertSamples(channels[0], source[0])


class State(HostTest):
    def test_state_bytes_round_trip_through_the_component(self):
        result = run("state", "save", FIXTURE, self.path("default.bin"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(report(result.stdout)["state bytes"], "40")
        self.assertEqual(struct.unpack("<5d", read_bytes(self.path("default.bin"))), (0.5, 0.0, 0.0, 0.0, 0.0))

        source = self.stereo_input(500)
        self.render("--set", "Gain=0.5", "--state-out", self.path("saved.bin"))
        self.assertEqual(struct.unpack("<5d", read_bytes(self.path("saved.bin"))), (0.25, 0.0, 0.0, 0.0, 0.0))

        _, (_, _, _, channels) = self.render("--state-in", self.path("saved.bin"))
        self.assertSamples(channels[0], [0.5 * sample for sample in source[0]])

    def test_a_rejected_state_is_an_error(self):
        self.stereo_input(100)
        write_bytes(self.path("short.bin"), b"\0" * 8)
        result = run("render", FIXTURE, self.path("in.wav"), self.path("out.wav"), "--state-in", self.path("short.bin"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("IComponent::setState failed", result.stderr)

    def test_state_load_reports_the_result_codes_and_saves_what_the_instance_then_has(self):
        write_bytes(self.path("half.bin"), struct.pack("<5d", 0.25, 1.0, 0.0, 0.0, 0.0))
        write_bytes(self.path("short.bin"), b"\0" * 8)
        for name, codes, saved in (("half.bin", ("0", "0"), (0.25, 1.0, 0.0, 0.0, 0.0)),
                                   ("short.bin", ("1", "0"), (0.5, 0.0, 0.0, 0.0, 0.0))):
            with self.subTest(state=name):
                result = run("state", "load", FIXTURE, self.path(name), "--save", self.path("again.bin"))
                self.assertEqual(result.returncode, 0, result.stderr)
                keys = report(result.stdout)
                self.assertEqual((keys["setState result"], keys["setComponentState result"]), codes)
                self.assertEqual(keys["saved state bytes"], "40")
                self.assertEqual(struct.unpack("<5d", read_bytes(self.path("again.bin"))), saved)


if __name__ == "__main__":
    HOST, FIXTURE = sys.argv[1], sys.argv[2]
    ZENTREL = sys.argv[3] if len(sys.argv) > 3 else ""
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
