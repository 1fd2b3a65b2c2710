"""The rotary knob: 81 frames through its arc, frame 1 at the minimum (lower left)."""

import math

import cairo

import paint
from layout import KNOB_FRAMES, KNOB_SIZE

SWEEP = 135.0                 # degrees either side of straight up
RADIUS = 33.5

CREAM = "#f2ead3"


def knob_angle(frame):
    return -SWEEP + 2.0 * SWEEP * frame / (KNOB_FRAMES - 1)


def bakelite(cx, cy, radius):
    """A glossy black source lit from the top left, fixed to the page so it does not turn."""
    gloss = cairo.RadialGradient(cx - radius * 0.35, cy - radius * 0.45, radius * 0.05, cx, cy, radius * 1.05)
    paint.add_stops(gloss, [(0.0, "#5a5e63"), (0.45, "#222427"), (1.0, "#0b0c0d")])
    return gloss


def _spun_metal(ctx, cx, cy, radius):
    gradient = cairo.LinearGradient(cx - radius, cy - radius, cx + radius, cy + radius)
    paint.add_stops(gradient, [(0.0, "#eef0f2"), (0.5, "#aeb3b8"), (1.0, "#6f757b")])
    ctx.set_source(gradient)
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_line_width(0.25)
    for ring in range(1, int(radius / 0.9)):
        ctx.set_source_rgba(*((1, 1, 1, 0.10) if ring % 2 else (0, 0, 0, 0.08)))
        ctx.arc(cx, cy, ring * 0.9, 0, 2 * math.pi)
        ctx.stroke()
    ctx.set_line_width(0.6)
    ctx.set_source_rgba(0, 0, 0, 0.55)
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    ctx.stroke()


def _knurled_skirt(ctx, cx, cy, radius, angle, ridges=36):
    """The skirt's grooved rim; the grooves turn with the knob, the light does not."""
    steps = ridges * 8
    for step in range(steps):
        phi = 2 * math.pi * step / steps
        r = radius - 0.55 + 0.55 * math.cos(ridges * (phi + math.radians(angle)))
        ctx.line_to(cx + r * math.sin(phi), cy - r * math.cos(phi))
    ctx.close_path()
    side = cairo.LinearGradient(cx, cy - radius, cx, cy + radius)
    paint.add_stops(side, [(0.0, "#44484d"), (1.0, "#070808")])
    ctx.set_source(side)
    ctx.fill()


def draw_knob(ctx, frame):
    cx = cy = KNOB_SIZE / 2
    angle = knob_angle(frame)
    paint.soft_disc_shadow(ctx, cx + 1.2, cy + 2.8, RADIUS, 5.0, 0.6)
    _knurled_skirt(ctx, cx, cy, RADIUS, angle)
    cap = RADIUS - 6.0
    ctx.set_source(bakelite(cx, cy, cap))
    ctx.arc(cx, cy, cap, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source(paint.top_light(cy - cap, cy + cap, 0.35, 0.0))
    ctx.set_line_width(0.8)
    ctx.arc(cx, cy, cap - 0.4, 0, 2 * math.pi)
    ctx.stroke()
    _spun_metal(ctx, cx, cy, 12.5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(*paint.polar(cx, cy, 15.5, angle))
    ctx.line_to(*paint.polar(cx, cy, RADIUS - 1.8, angle))
    ctx.set_source_rgba(0, 0, 0, 0.6)
    ctx.set_line_width(4.4)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*paint.rgb(CREAM))
    ctx.set_line_width(3.0)
    ctx.stroke()


def knob_strip():
    return paint.strip(KNOB_SIZE, KNOB_SIZE, KNOB_FRAMES, draw_knob)
