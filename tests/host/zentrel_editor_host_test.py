#!/usr/bin/env python3
"""Opens Zentrel's editor in zentrel-host (JUCE's VST3 hosting) on an X server, clicks its Bypass
switch and reads the screenshot of the editor's area. Run under xvfb-run.
Usage: zentrel_editor_host_test.py <zentrel-host> <Zentrel.vst3>"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HOST = ""
BUNDLE = ""
SCALE = 1.2
BYPASS_SWITCH = (296, 67, 343, 114)  # units
SWITCH_COLOURS = {1: (1, 40, 200), 2: (2, 40, 200)}  # frame -> stand-in colour


def write_png(path, width, height, pixel):
    """An 8-bit RGB PNG; pixel(x, y) gives (r, g, b)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as file:
        data = file.read()
    position, idat = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    channels = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def parameters(block):
    """Parameter rows of one "before:" or "after:" block: index -> the row's fields."""
    return {fields[1]: fields for fields in (line.split("\t") for line in block.splitlines()) if fields[0] == "parameter"}


class Editor(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        # Stand-in images in the user's data folder, used unless the bundle carries its own: a
        # black background and a switch whose two frames have colours of their own.
        resources = os.path.join(self.folder.name, "Zentrel")
        os.makedirs(resources)
        write_png(os.path.join(resources, "SW@2x.png"), 94, 188, lambda x, y: SWITCH_COLOURS[1 + y // 94])
        self.bundled = os.path.exists(os.path.join(BUNDLE, "Contents", "Resources", "BG@2x.png"))

    def tearDown(self):
        self.folder.cleanup()

    def test_click_on_the_bypass_switch_reaches_the_host_and_the_screenshot(self):
        left, top, right, bottom = BYPASS_SWITCH
        x, y = int((left + right) / 2 * SCALE), int((top + bottom) / 2 * SCALE)
        shot = os.path.join(self.folder.name, "editor.png")
        env = dict(os.environ, XDG_DATA_HOME=self.folder.name)
        result = subprocess.run([HOST, "editor", BUNDLE, "--click", "%d,%d" % (x, y), "--seconds", "0.5",
                                 "--screenshot", shot], capture_output=True, text=True, env=env, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        before, after = result.stdout.split("after:")
        self.assertIn("editor: 978x397", before)
        self.assertEqual(parameters(before)["8"][8], "1")
        self.assertEqual(parameters(after)["8"][8], "0", "the host sees Bypass switched off")
        unchanged = [index for index in parameters(before) if index != "8"]
        self.assertEqual([parameters(after)[i] for i in unchanged], [parameters(before)[i] for i in unchanged])

        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (978, 397))
        if self.bundled:
            colours = {pixel for row in rows for pixel in row}
            self.assertGreater(len(colours), 100, "the editor's images are on the screen")
        else:
            self.assertEqual(rows[y][x], SWITCH_COLOURS[1], "the switch shows its first frame")


if __name__ == "__main__":
    HOST, BUNDLE = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
