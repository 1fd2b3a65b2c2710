"""The six-position "Time Constant" selector and where its settings are written.

The settings stand in an evenly spaced column right of the selector, and frame k of the selector points
at setting k, so the pointer's angles follow from the column's positions.
"""

import math

import cairo

import knob
import paint
from layout import SELECTOR_FRAMES, SELECTOR_SIZE, TIME_CONSTANT, centre

SETTINGS = ["0.2ms - 0.3sec", "0.2ms - 0.8sec", "0.4ms - 2sec", "0.8ms - 5sec", "0.2ms - Auto", "0.4ms - Auto"]
SETTING_PITCH = 16.0               # between the settings' lines
SETTING_GAP = 4.0                  # from the selector's rectangle to the settings' left edge
REACH = 35.0                       # from the centre to the pointer's nose


def setting_points():
    """Where each setting's text starts, on the page: its left end and the middle of its height."""
    cx, cy = centre(TIME_CONSTANT, SELECTOR_SIZE)
    x = TIME_CONSTANT[0] + SELECTOR_SIZE + SETTING_GAP
    first = cy - SETTING_PITCH * (SELECTOR_FRAMES - 1) / 2
    return [(x, first + SETTING_PITCH * k) for k in range(SELECTOR_FRAMES)]


def setting_angles():
    """The pointer's angle for each frame, clockwise from straight up, aimed at its setting."""
    cx, cy = centre(TIME_CONSTANT, SELECTOR_SIZE)
    return [math.degrees(math.atan2(x - cx, cy - y)) for x, y in setting_points()]


def _chicken_head(ctx):
    """The selector's pointer outline, pointing up from the origin."""
    nose, tail = REACH, 22.0
    ctx.move_to(-3.2, -nose + 1.5)
    ctx.curve_to(-7.5, -nose + 12, -13.5, -12, -13.0, 2)
    ctx.curve_to(-12.6, 12, -10.5, tail, 0, tail)
    ctx.curve_to(10.5, tail, 12.6, 12, 13.0, 2)
    ctx.curve_to(13.5, -12, 7.5, -nose + 12, 3.2, -nose + 1.5)
    ctx.curve_to(2.0, -nose - 0.4, -2.0, -nose - 0.4, -3.2, -nose + 1.5)
    ctx.close_path()


def _pointer_path(ctx, cx, cy, angle):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(angle))
    _chicken_head(ctx)
    ctx.restore()


def draw_selector(ctx, frame):
    cx = cy = SELECTOR_SIZE / 2
    angle = setting_angles()[frame]
    paint.soft_disc_shadow(ctx, cx + 1.2, cy + 2.8, 20.0, 5.0, 0.55)
    ctx.set_source(knob.bakelite(cx, cy, 20.0))
    ctx.arc(cx, cy, 20.0, 0, 2 * math.pi)
    ctx.fill()

    _pointer_path(ctx, cx + 1.3, cy + 2.6, angle)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()
    ctx.set_source(knob.bakelite(cx, cy, 28.0))
    _pointer_path(ctx, cx, cy, angle)
    ctx.fill_preserve()
    ctx.set_source(paint.top_light(cy - REACH, cy + REACH, 0.4, 0.05))
    ctx.set_line_width(0.7)
    ctx.stroke()

    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(*paint.polar(cx, cy, 6.0, angle))
    ctx.line_to(*paint.polar(cx, cy, REACH - 3.5, angle))
    ctx.set_source_rgba(*paint.rgb(knob.CREAM))
    ctx.set_line_width(2.6)
    ctx.stroke()


def selector_strip():
    return paint.strip(SELECTOR_SIZE, SELECTOR_SIZE, SELECTOR_FRAMES, draw_selector)
