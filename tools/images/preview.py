#!/usr/bin/python3
"""Draw the editor from the images in resources/ the way the editor places them, for looking at.

Usage:
    tools/images/preview.py OUT.png [SCALE]

SCALE is the editor's draw scale (default 0.6, the smallest): one editor unit becomes SCALE pixels, so the
double-resolution files are drawn at SCALE / 2. The knobs show their default frames, the meter shows
about 5 dB of reduction and the switches their defaults.
"""

import os
import sys

import cairo

from layout import (BACKGROUND_HEIGHT, BYPASS, DC_THRESHOLD, EDITOR_WIDTH, EXTERNAL_SIDECHAIN, INPUT_GAIN,
                    KNOB_SIZE, METER, METER_HEIGHT, MIX, OUTPUT, RESOLUTION, SELECTOR_SIZE, SIDECHAIN_FILTER,
                    SWITCH_SIZE, THRESHOLD, TIME_CONSTANT)

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")

PLACEMENTS = [  # image, frame height in units, corner, frame shown (from 1)
    ("KNOB@2x.png", KNOB_SIZE, INPUT_GAIN, 66),
    ("KNOB@2x.png", KNOB_SIZE, OUTPUT, 41),
    ("KNOB@2x.png", KNOB_SIZE, THRESHOLD, 1),
    ("KNOB@2x.png", KNOB_SIZE, DC_THRESHOLD, 41),
    ("KNOB@2x.png", KNOB_SIZE, SIDECHAIN_FILTER, 1),
    ("KNOB@2x.png", KNOB_SIZE, MIX, 81),
    ("TIME@2x.png", SELECTOR_SIZE, TIME_CONSTANT, 1),
    ("SW@2x.png", SWITCH_SIZE, BYPASS, 2),
    ("SW@2x.png", SWITCH_SIZE, EXTERNAL_SIDECHAIN, 1),
    ("VU@2x.png", METER_HEIGHT, METER, 57),
]


def main():
    out = sys.argv[1]
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 0.6
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, int(EDITOR_WIDTH * scale), int(BACKGROUND_HEIGHT * scale))
    ctx = cairo.Context(surface)
    ctx.scale(scale / RESOLUTION, scale / RESOLUTION)
    images = {}

    def draw(name, x, y, width, height, source_y):
        image = images.setdefault(name, cairo.ImageSurface.create_from_png(os.path.join(RESOURCES, name)))
        ctx.save()
        ctx.rectangle(x, y, width, height)
        ctx.clip()
        ctx.set_source_surface(image, x, y - source_y)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()

    draw("BG@2x.png", 0, 0, EDITOR_WIDTH * RESOLUTION, BACKGROUND_HEIGHT * RESOLUTION, 0)
    for name, frame_height, (x, y), frame in PLACEMENTS:
        size = frame_height * RESOLUTION
        image = images.setdefault(name, cairo.ImageSurface.create_from_png(os.path.join(RESOURCES, name)))
        draw(name, x * RESOLUTION, y * RESOLUTION, image.get_width(), size, (frame - 1) * size)
    surface.write_to_png(out)


if __name__ == "__main__":
    main()
