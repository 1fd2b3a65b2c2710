"""The gain-reduction meter: its face on the background and the needle strip drawn over it.

Frame f of the needle shows the gain (f - 1) / 100, so the needle turns linearly in gain: from the left end
at gain 0 (full reduction) to the right end at gain 1 (none). The face marks that arc in dB of reduction.
"""

import math

import cairo

import paint
from layout import METER_FRAMES, METER_HEIGHT, METER_WIDTH

SWEEP = 50.0                          # degrees either side of straight up
BEZEL = 10.0                          # the frame's width around the meter's rectangle
PIVOT = (METER_WIDTH / 2, METER_HEIGHT + 4.0)
NEEDLE_LENGTH = 45.0
COVER_RADIUS = 13.0
ARC_RADIUS = 40.0
TICK_LENGTH = 4.5
LABEL_RADIUS = 50.0

LABELLED_DB = [0, -1, -2, -3, -5, -7, -10, -20]     # written as the reduction: 0, 1, 2, ... 20
UNLABELLED_DB = [-4, -6, -15]
HEAVY_REDUCTION_DB = -10              # the arc is red from here to full reduction

INK = "#2a1f14"
RED = "#b3261e"


def gain_angle(gain):
    return -SWEEP + 2.0 * SWEEP * gain


def db_angle(db):
    return gain_angle(10.0 ** (db / 20.0))


def draw_face(ctx, x, y):
    """The bezel, the lit face and the scale, with the meter's top-left corner at x, y."""
    ctx.save()
    ctx.translate(x, y)
    _bezel(ctx)
    _face(ctx)
    _scale(ctx)
    ctx.restore()


def _bezel(ctx):
    paint.rounded_rectangle(ctx, 0.8 - BEZEL, 1.8 - BEZEL, METER_WIDTH + 2 * BEZEL, METER_HEIGHT + 2 * BEZEL, 7)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.fill()
    frame = cairo.LinearGradient(0, -BEZEL, 0, METER_HEIGHT + BEZEL)
    paint.add_stops(frame, [(0.0, "#3b3e42"), (1.0, "#101113")])
    paint.rounded_rectangle(ctx, -BEZEL, -BEZEL, METER_WIDTH + 2 * BEZEL, METER_HEIGHT + 2 * BEZEL, 7)
    ctx.set_source(frame)
    ctx.fill()
    inset = 0.4
    paint.rounded_rectangle(ctx, inset - BEZEL, inset - BEZEL, METER_WIDTH + 2 * (BEZEL - inset),
                            METER_HEIGHT + 2 * (BEZEL - inset), 7 - inset)
    ctx.set_source(paint.top_light(-BEZEL, METER_HEIGHT + BEZEL, 0.28, 0.04))
    ctx.set_line_width(0.8)
    ctx.stroke()


def _face(ctx):
    glow = cairo.RadialGradient(PIVOT[0], PIVOT[1] + 10, 5, PIVOT[0], PIVOT[1] + 10, 90)
    paint.add_stops(glow, [(0.0, "#fff3c9"), (0.55, "#f5dc9a"), (1.0, "#d9b56a")])
    paint.rounded_rectangle(ctx, -2, -2, METER_WIDTH + 4, METER_HEIGHT + 4, 2.5)
    ctx.set_source(glow)
    ctx.fill_preserve()
    ctx.set_source_rgba(0, 0, 0, 0.6)
    ctx.set_line_width(1.2)
    ctx.stroke()
    shade = cairo.LinearGradient(0, -2, 0, 8)
    shade.add_color_stop_rgba(0.0, 0.2, 0.1, 0, 0.35)
    shade.add_color_stop_rgba(1.0, 0.2, 0.1, 0, 0.0)
    ctx.rectangle(-2, -2, METER_WIDTH + 4, 10)
    ctx.set_source(shade)
    ctx.fill()


def _arc(ctx, from_angle, to_angle, radius):
    start = math.radians(from_angle - 90.0)
    end = math.radians(to_angle - 90.0)
    ctx.new_sub_path()
    ctx.arc(PIVOT[0], PIVOT[1], radius, start, end)


def _scale(ctx):
    px, py = PIVOT
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    _arc(ctx, db_angle(HEAVY_REDUCTION_DB), SWEEP, ARC_RADIUS)
    ctx.set_source_rgba(*paint.rgb(INK))
    ctx.set_line_width(0.7)
    ctx.stroke()
    _arc(ctx, -SWEEP, db_angle(HEAVY_REDUCTION_DB), ARC_RADIUS + 1.1)
    ctx.set_source_rgba(*paint.rgb(RED))
    ctx.set_line_width(2.2)
    ctx.stroke()

    heavy = db_angle(HEAVY_REDUCTION_DB)
    ticks = ([(db_angle(db), TICK_LENGTH, 0.8) for db in LABELLED_DB] + [(-SWEEP, TICK_LENGTH, 0.8)]
             + [(db_angle(db), 2.8, 0.55) for db in UNLABELLED_DB])
    for angle, length, width in ticks:
        ctx.move_to(*paint.polar(px, py, ARC_RADIUS - 0.35, angle))
        ctx.line_to(*paint.polar(px, py, ARC_RADIUS + length, angle))
        ctx.set_source_rgba(*paint.rgb(RED if angle <= heavy else INK))
        ctx.set_line_width(width)
        ctx.stroke()

    paint.set_font(ctx, 8.5, "Medium")
    for db in LABELLED_DB:
        lx, ly = paint.polar(px, py, LABEL_RADIUS, db_angle(db))
        paint.text_path(ctx, "%d" % -db, lx, ly + paint.cap_height(ctx) / 2)
        ctx.set_source_rgba(*paint.rgb(RED if db <= HEAVY_REDUCTION_DB else INK))
        ctx.fill()
    paint.set_font(ctx, 6.0, "Medium")
    paint.text_path(ctx, "dB", px, py - 24.0, tracking=0.3)
    ctx.set_source_rgba(*paint.rgb(INK))
    ctx.fill()


def _needle_path(ctx, x, y, angle):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle))
    ctx.move_to(-0.75, -COVER_RADIUS + 2)
    ctx.line_to(-0.3, -NEEDLE_LENGTH)
    ctx.line_to(0.3, -NEEDLE_LENGTH)
    ctx.line_to(0.75, -COVER_RADIUS + 2)
    ctx.close_path()
    ctx.restore()


def draw_needle(ctx, frame):
    angle = gain_angle(frame / (METER_FRAMES - 1))
    px, py = PIVOT
    _needle_path(ctx, px + 1.0, py + 1.8, angle)
    ctx.set_source_rgba(0.25, 0.12, 0, 0.25)
    ctx.fill()
    _needle_path(ctx, px, py, angle)
    ctx.set_source_rgb(*paint.rgb("#15110d")[:3])
    ctx.fill()

    cover = cairo.LinearGradient(0, py - COVER_RADIUS, 0, py)
    paint.add_stops(cover, [(0.0, "#4a4d51"), (1.0, "#111214")])
    ctx.arc(px, py, COVER_RADIUS, math.pi, 2 * math.pi)
    ctx.close_path()
    ctx.set_source(cover)
    ctx.fill()
    ctx.arc(px, py, COVER_RADIUS - 0.3, math.pi * 1.05, math.pi * 1.95)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.set_line_width(0.5)
    ctx.stroke()


def needle_strip():
    return paint.strip(METER_WIDTH, METER_HEIGHT, METER_FRAMES, draw_needle)
