"""What the host tests share: running zentrel-host without a display, a temporary folder per test,
WAV files and raw bytes in and out, and the host's "key: value" reports."""

import math
import os
import struct
import subprocess
import tempfile
import unittest
import wave


def run(host, *args, timeout=120):
    """Runs the host; DISPLAY and WAYLAND_DISPLAY are removed, so nothing may need a screen."""
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([host, *args], capture_output=True, text=True, env=env, timeout=timeout)


class FolderTest(unittest.TestCase):
    """A test with a temporary folder of its own, removed afterwards."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def path(self, name):
        return os.path.join(self.directory.name, name)


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def write_bytes(path, data):
    with open(path, "wb") as file:
        file.write(data)


def write_pcm16(path, channels, rate=48000):
    """channels: list of per-channel float lists in [-1, 1); returns them as the host reads them."""
    frames = len(channels[0])
    ints = [[int(round(sample * 32767)) for sample in channel] for channel in channels]
    with wave.open(path, "wb") as file:
        file.setnchannels(len(channels))
        file.setsampwidth(2)
        file.setframerate(rate)
        file.writeframes(b"".join(struct.pack("<%dh" % len(channels), *(c[i] for c in ints)) for i in range(frames)))
    return [[value / 32768.0 for value in channel] for channel in ints]


def write_float32(path, channels, rate=48000):
    """channels: list of per-channel float lists; writes a 32-bit float WAV and returns the samples
    rounded to float32, as any reader gets them back."""
    frames, count = len(channels[0]), len(channels)
    data = b"".join(struct.pack("<%df" % count, *(c[i] for c in channels)) for i in range(frames))
    fmt = struct.pack("<HHIIHH", 3, count, rate, rate * 4 * count, 4 * count, 32)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    write_bytes(path, b"RIFF" + struct.pack("<I", len(body)) + body)
    return [list(struct.unpack("<%df" % frames, struct.pack("<%df" % frames, *channel))) for channel in channels]


def read_raw_float64(path, count):
    """The channels of an interleaved little-endian float64 file with count channels."""
    data = read_bytes(path)
    samples = struct.unpack("<%dd" % (len(data) // 8), data)
    return [list(samples[channel::count]) for channel in range(count)]


def read_float_wav(path):
    """Returns (format tag, bits, rate, channels as lists); understands plain and extensible headers."""
    data = read_bytes(path)
    assert data[0:4] == b"RIFF" and data[8:12] == b"WAVE"
    position, tag, bits, rate, count, samples = 12, None, None, None, None, None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack_from("<I", data, position + 4)[0]
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            tag, count, rate = struct.unpack_from("<HHI", body)
            bits = struct.unpack_from("<H", body, 14)[0]
            if tag == 0xFFFE:
                tag = struct.unpack_from("<H", body, 24)[0]
        elif chunk == b"data":
            samples = struct.unpack("<%df" % (len(body) // 4), body)
        position += 8 + size + (size & 1)
    channels = [list(samples[channel::count]) for channel in range(count)]
    return tag, bits, rate, channels


def report(stdout):
    return dict(line.split(": ", 1) for line in stdout.splitlines() if ": " in line)


def sine(frames, frequency, amplitude, rate=48000):
    return [amplitude * math.sin(2 * math.pi * frequency * i / rate) for i in range(frames)]
