"""The toggle switch: frame 1 (off) with the lever down, frame 2 (on) with the lever up."""

import math

import cairo

import paint
from layout import SWITCH_FRAMES, SWITCH_SIZE

LEVER_LENGTH = 15.5
BALL_RADIUS = 4.6


def _chrome(x0, y0, x1, y1):
    gradient = cairo.LinearGradient(x0, y0, x1, y1)
    paint.add_stops(gradient, [(0.0, "#5d6268"), (0.3, "#f4f6f8"), (0.55, "#a9afb5"), (1.0, "#3e4246")])
    return gradient


def _nut(ctx, cx, cy):
    paint.soft_disc_shadow(ctx, cx + 0.8, cy + 1.8, 13.5, 3.0, 0.55)
    ctx.set_source(_chrome(cx - 13, cy - 13, cx + 13, cy + 13))
    ctx.arc(cx, cy, 13.0, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_line_width(0.5)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.arc(cx, cy, 13.0, 0, 2 * math.pi)
    ctx.stroke()
    for corner in range(6):
        x, y = paint.polar(cx, cy, 9.0, 30 + 60 * corner)
        ctx.line_to(x, y)
    ctx.close_path()
    ctx.set_source(_chrome(cx - 9, cy - 9, cx + 9, cy + 9))
    ctx.fill_preserve()
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.stroke()
    ctx.set_source_rgb(*paint.rgb("#2b2e31")[:3])
    ctx.arc(cx, cy, 4.2, 0, 2 * math.pi)
    ctx.fill()


def _lever_path(ctx, x, y, tip_y):
    ctx.move_to(x - 3.4, y)
    ctx.line_to(x - 2.2, tip_y)
    ctx.line_to(x + 2.2, tip_y)
    ctx.line_to(x + 3.4, y)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc(x, tip_y, BALL_RADIUS, 0, 2 * math.pi)


def _lever(ctx, cx, cy, direction):
    """The bat lever from the bushing to its ball, direction -1 up or +1 down."""
    tip_y = cy + direction * LEVER_LENGTH
    _lever_path(ctx, cx + 1.6, cy + 3.0, tip_y + 3.0)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()
    _lever_path(ctx, cx, cy, tip_y)
    ctx.set_source(_chrome(cx - 3.5, 0, cx + 3.5, 0))
    ctx.fill()
    ball = cairo.RadialGradient(cx - 1.5, tip_y - 1.8, 0.3, cx, tip_y, BALL_RADIUS)
    paint.add_stops(ball, [(0.0, "#ffffff"), (0.35, "#c9ced3"), (1.0, "#4a4f54")])
    ctx.set_source(ball)
    ctx.arc(cx, tip_y, BALL_RADIUS, 0, 2 * math.pi)
    ctx.fill()


def draw_switch(ctx, frame):
    cx = cy = SWITCH_SIZE / 2
    _nut(ctx, cx, cy)
    _lever(ctx, cx, cy, -1 if frame == 1 else 1)


def switch_strip():
    return paint.strip(SWITCH_SIZE, SWITCH_SIZE, SWITCH_FRAMES, draw_switch)
