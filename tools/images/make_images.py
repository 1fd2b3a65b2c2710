#!/usr/bin/python3
"""Draw the editor's images and write them, with the editor's font, into resources/.

Usage:
    tools/images/make_images.py

Needs Debian's python3-cairo, python3-numpy, pngquant and fonts-roboto-unhinted (the lettering is set in
Roboto through fontconfig). Writes BG@2x.png, KNOB@2x.png, TIME@2x.png, SW@2x.png and VU@2x.png as 8-bit
palette PNGs, copies Roboto-Regular.ttf and writes its licence beside it. The same input gives the same
files on every run.
"""

import os
import shutil
import subprocess
import tempfile

import knob
import meter
import panel
import selector
import switch

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RESOURCES = os.path.join(ROOT, "resources")
FONT = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
FONT_COPYRIGHT = "/usr/share/doc/fonts-roboto-unhinted/copyright"
APACHE_LICENCE = "/usr/share/common-licenses/Apache-2.0"

IMAGES = {
    "BG@2x.png": panel.background,
    "KNOB@2x.png": knob.knob_strip,
    "TIME@2x.png": selector.selector_strip,
    "SW@2x.png": switch.switch_strip,
    "VU@2x.png": meter.needle_strip,
}


def write_palette_png(surface, path):
    """Reduces the drawing to 256 colours with alpha; cairo's own output would be four times larger."""
    with tempfile.TemporaryDirectory() as scratch:
        full = os.path.join(scratch, "full.png")
        surface.write_to_png(full)
        subprocess.run(["pngquant", "--speed", "1", "--strip", "--force", "--output", path, "256", full],
                       check=True)


def write_font():
    shutil.copyfile(FONT, os.path.join(RESOURCES, "Roboto-Regular.ttf"))
    with open(FONT_COPYRIGHT) as copyright_file, open(APACHE_LICENCE) as licence_file:
        text = ("Roboto-Regular.ttf is Roboto Regular from Debian's fonts-roboto-unhinted package,\n"
                "copied unchanged. Its copyright file and the Apache License 2.0 follow.\n\n"
                + copyright_file.read() + "\n" + "=" * 78 + "\n\n" + licence_file.read())
    with open(os.path.join(RESOURCES, "LICENSE-Roboto.txt"), "w") as out:
        out.write(text)


def main():
    os.makedirs(RESOURCES, exist_ok=True)
    for name, draw in IMAGES.items():
        write_palette_png(draw(), os.path.join(RESOURCES, name))
    write_font()
    for name in sorted(os.listdir(RESOURCES)):
        print("%-22s %9d bytes" % (name, os.path.getsize(os.path.join(RESOURCES, name))))


if __name__ == "__main__":
    main()
