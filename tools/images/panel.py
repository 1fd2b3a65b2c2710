"""The background: a brushed, painted front panel with the meter's face and every control's lettering.

Lettering stays outside the controls' rectangles (and clear of the corner handle); only tick marks sit
inside a rectangle, where the control's image is transparent around the knob, selector or switch.
"""

import math

import cairo
import numpy as np

import knob
import meter
import paint
import selector
from layout import (BACKGROUND_HEIGHT, BACKGROUND_WIDTH, BYPASS, CONTROL_RECTANGLES, DC_THRESHOLD,
                    EDITOR_WIDTH, EXTERNAL_SIDECHAIN, INPUT_GAIN, KNOB_SIZE, METER, METER_HEIGHT, METER_WIDTH,
                    MIX, OUTPUT, RESOLUTION, SELECTOR_SIZE, SIDECHAIN_FILTER, SWITCH_SIZE, THRESHOLD,
                    TIME_CONSTANT, centre)

PAINT = np.array([0x3b, 0x46, 0x52]) / 255.0
LETTERING = "#efe6cc"
NAME_SIZE = 10.0
VALUE_SIZE = 8.5
SETTING_SIZE = 10.0
GAP = 3.0                          # between a label and the rectangle it belongs to
NAME_GAP = 4.0                     # from a name's baseline to the top of its knob's rectangle
RANGE_OFFSET = 30.0                # from a knob's centre to the middle of its minimum and maximum

KNOBS = [  # corner, name, minimum, maximum
    (INPUT_GAIN, "INPUT GAIN", "\u221296", "0 dB"),
    (THRESHOLD, "THRESHOLD", "0", "10"),
    (OUTPUT, "OUTPUT", "\u221220", "+20 dB"),
    (DC_THRESHOLD, "DC THRESHOLD", "0", "10"),
    (SIDECHAIN_FILTER, "SIDECHAIN FILTER", "OFF", "1000 Hz"),
    (MIX, "MIX", "0", "100 %"),
]
SWITCHES = [  # corner, name, label at frame 2 (lever up), label at frame 1 (lever down), top of its row's knobs
    (BYPASS, "BYPASS", "IN", "OUT", INPUT_GAIN[1]),
    (EXTERNAL_SIDECHAIN, "EXTERNAL SIDECHAIN", "ON", "OFF", OUTPUT[1]),
]
DIVIDER_Y = 166.0
SCREWS = [(16, 40), (16, 291), (EDITOR_WIDTH - 15, 40), (EDITOR_WIDTH - 15, 291)]


def _brushed_paint():
    """Fine horizontal brushing under the paint, made from a hash so it is the same on every run."""
    width, height = BACKGROUND_WIDTH * RESOLUTION, BACKGROUND_HEIGHT * RESOLUTION
    grain = paint.hash_noise(width + 96, height, seed=7)
    streaks = np.cumsum(grain, axis=1)
    streaks = (streaks[:, 96:] - streaks[:, :-96]) / 96.0
    streaks = (streaks - streaks.mean()) / streaks.std()
    rows = paint.hash_noise(1, height, seed=11)[:, :1] - 0.5
    speckle = paint.hash_noise(width, height, seed=13) - 0.5
    shade = 1.0 + 0.035 * streaks + 0.05 * rows + 0.03 * speckle
    y = np.linspace(0.0, 1.0, height)[:, None]
    shade *= 1.06 - 0.12 * y
    return paint.surface_from_rgb(PAINT[None, None, :] * shade[..., None])


def _panel(ctx):
    ctx.save()
    ctx.scale(1.0 / RESOLUTION, 1.0 / RESOLUTION)
    ctx.set_source_surface(_brushed_paint(), 0, 0)
    ctx.paint()
    ctx.restore()
    # A chamfer along the editor's edges; the column beyond the editor's right edge is never shown.
    ctx.set_line_width(1.0)
    for (x0, y0, x1, y1), colour in (((0, 0.5, BACKGROUND_WIDTH, 0.5), (1, 1, 1, 0.22)),
                                     ((0.5, 0, 0.5, BACKGROUND_HEIGHT), (1, 1, 1, 0.14)),
                                     ((0, BACKGROUND_HEIGHT - 0.5, BACKGROUND_WIDTH, BACKGROUND_HEIGHT - 0.5),
                                      (0, 0, 0, 0.45)),
                                     ((EDITOR_WIDTH - 0.5, 0, EDITOR_WIDTH - 0.5, BACKGROUND_HEIGHT),
                                      (0, 0, 0, 0.35))):
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.set_source_rgba(*colour)
        ctx.stroke()
    ctx.rectangle(EDITOR_WIDTH, 0, BACKGROUND_WIDTH - EDITOR_WIDTH, BACKGROUND_HEIGHT)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()


def _divider(ctx, y):
    """An engraved rule between the two rows of controls."""
    for offset, colour in ((0.0, (0, 0, 0, 0.45)), (0.8, (1, 1, 1, 0.12))):
        ctx.move_to(30, y + offset)
        ctx.line_to(EDITOR_WIDTH - 30, y + offset)
        ctx.set_line_width(0.8)
        ctx.set_source_rgba(*colour)
        ctx.stroke()


def _screw(ctx, cx, cy, slot_angle):
    paint.soft_disc_shadow(ctx, cx + 0.5, cy + 1.0, 5.5, 1.5, 0.6)
    head = cairo.RadialGradient(cx - 1.8, cy - 2.2, 0.5, cx, cy, 5.5)
    paint.add_stops(head, [(0.0, "#f4f5f6"), (0.5, "#a4a9ae"), (1.0, "#51565b")])
    ctx.set_source(head)
    ctx.arc(cx, cy, 5.5, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    for width, colour, shift in ((1.6, (1, 1, 1, 0.35), 0.35), (1.4, (0.1, 0.1, 0.12, 0.9), 0.0)):
        ctx.move_to(*paint.polar(cx + shift, cy + shift, 4.6, slot_angle))
        ctx.line_to(*paint.polar(cx + shift, cy + shift, 4.6, slot_angle + 180))
        ctx.set_source_rgba(*colour)
        ctx.set_line_width(width)
        ctx.stroke()


class Lettering:
    """Writes cream lettering filled into the panel and remembers where every text went."""

    def __init__(self, ctx):
        self.ctx = ctx
        self.boxes = []

    def cap(self, size, weight="Medium"):
        paint.set_font(self.ctx, size, weight)
        return paint.cap_height(self.ctx)

    def write(self, text, x, y, size, align="centre", weight="Medium", tracking=None):
        """Writes text with its baseline at y."""
        ctx = self.ctx
        paint.set_font(ctx, size, weight)
        tracking = size * 0.08 if tracking is None else tracking
        paint.text_path(ctx, text, x, y, align, tracking)
        self.boxes.append((text, ctx.path_extents()))
        ctx.new_path()
        for dx, dy, colour in ((0.25, 0.45, (0, 0, 0, 0.55)), (0.0, 0.0, paint.rgb(LETTERING))):
            paint.text_path(ctx, text, x + dx, y + dy, align, tracking)
            ctx.set_source_rgba(*colour)
            ctx.fill()

    def check_clear_of(self, rectangles):
        """Fails when a text leaves the editor, touches another text or lies over a control."""
        def overlap(a, b):
            return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]

        keep_clear = [(x, y, x + w, y + h) for x, y, w, h in rectangles]
        for index, (text, box) in enumerate(self.boxes):
            assert 0 <= box[0] and box[2] <= EDITOR_WIDTH and 0 <= box[1] and box[3] <= BACKGROUND_HEIGHT, text
            for rectangle in keep_clear:
                assert not overlap(box, rectangle), "%s lies over the control at %s" % (text, rectangle)
            for other, other_box in self.boxes[index + 1:]:
                assert not overlap(box, other_box), "%s touches %s" % (text, other)


def _tick(ctx, cx, cy, angle, inner, outer, width):
    ctx.move_to(*paint.polar(cx, cy, inner, angle))
    ctx.line_to(*paint.polar(cx, cy, outer, angle))
    ctx.set_line_width(width)
    ctx.set_source_rgba(*paint.rgb(LETTERING))
    ctx.stroke()


def _knob_scale(ctx, lettering, corner, name, minimum, maximum):
    cx, cy = centre(corner, KNOB_SIZE)
    top, bottom = corner[1], corner[1] + KNOB_SIZE
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for step in range(11):
        major = step in (0, 5, 10)
        _tick(ctx, cx, cy, knob.knob_angle(step * 8), 37.0, 42.5 if major else 40.5, 1.3 if major else 0.9)
    lettering.write(name, cx, top - NAME_GAP, NAME_SIZE)
    baseline = bottom + GAP + lettering.cap(VALUE_SIZE)
    for text, end in ((minimum, -1), (maximum, 1)):
        lettering.write(text, cx + end * RANGE_OFFSET, baseline, VALUE_SIZE)


def _selector_scale(ctx, lettering):
    cx, cy = centre(TIME_CONSTANT, SELECTOR_SIZE)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for angle, setting, (x, y) in zip(selector.setting_angles(), selector.SETTINGS, selector.setting_points()):
        reach = math.hypot(x - cx, y - cy) - 2.5
        _tick(ctx, cx, cy, angle, 37.5, 41.5, 1.4)
        _tick(ctx, cx, cy, angle, 41.5, reach, 0.5)
        baseline = y + lettering.cap(SETTING_SIZE, "Regular") / 2
        lettering.write(setting, x, baseline, SETTING_SIZE, "left", "Regular", 0.2)
    lettering.write("TIME CONSTANT", cx, INPUT_GAIN[1] - NAME_GAP, NAME_SIZE)


def _switch_labels(lettering, corner, name, up, down, row_top):
    """The states above and below the lever; the name in line with the names of the knobs in its row."""
    cx = corner[0] + SWITCH_SIZE / 2
    lettering.write(up, cx, corner[1] - GAP, VALUE_SIZE)
    lettering.write(down, cx, corner[1] + SWITCH_SIZE + GAP + lettering.cap(VALUE_SIZE), VALUE_SIZE)
    lettering.write(name, cx, row_top - NAME_GAP, NAME_SIZE)


def _brand(ctx, lettering):
    x = 30.0
    lettering.write("ZENTREL", x, 76.0, 17.0, "left", "Bold", 1.6)
    ctx.move_to(x, 84.5)
    ctx.line_to(x + 80, 84.5)
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(*paint.rgb(LETTERING, 0.8))
    ctx.stroke()
    lettering.write("FERROWYN", x, 96.0, 8.0, "left", "Medium", 2.2)


def background():
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, BACKGROUND_WIDTH * RESOLUTION, BACKGROUND_HEIGHT * RESOLUTION)
    ctx = paint.unit_context(surface)
    lettering = Lettering(ctx)
    _panel(ctx)
    for index, (x, y) in enumerate(SCREWS):
        _screw(ctx, x, y, 20 + 47 * index)
    _divider(ctx, DIVIDER_Y)
    meter.draw_face(ctx, *METER)
    below_bezel = METER[1] + METER_HEIGHT + meter.BEZEL + GAP + lettering.cap(VALUE_SIZE)
    lettering.write("GAIN REDUCTION", METER[0] + METER_WIDTH / 2, below_bezel, VALUE_SIZE)
    for corner, name, minimum, maximum in KNOBS:
        _knob_scale(ctx, lettering, corner, name, minimum, maximum)
    _selector_scale(ctx, lettering)
    for labels in SWITCHES:
        _switch_labels(lettering, *labels)
    _brand(ctx, lettering)
    lettering.check_clear_of(CONTROL_RECTANGLES)
    return surface
