"""Drawing helpers shared by the images: surfaces in editor units, text, soft shadows, noise."""

import math

import cairo
import numpy as np

from layout import RESOLUTION

FONT = "Roboto"


def unit_context(surface):
    """A context that draws in editor units, with text rendered the same on every machine."""
    ctx = cairo.Context(surface)
    ctx.scale(RESOLUTION, RESOLUTION)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(options)
    return ctx


def strip(width, frame_height, frames, draw_frame):
    """A transparent vertical strip of frames, sized in editor units, the first frame at the top.

    draw_frame(ctx, index) draws frame index (from 0) with the origin at the frame's top-left corner,
    clipped to the frame.
    """
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width * RESOLUTION, frame_height * frames * RESOLUTION)
    for index in range(frames):
        ctx = unit_context(surface)
        ctx.translate(0, index * frame_height)
        ctx.rectangle(0, 0, width, frame_height)
        ctx.clip()
        draw_frame(ctx, index)
    return surface


def rgb(hex_colour, alpha=1.0):
    value = int(hex_colour.lstrip("#"), 16)
    return ((value >> 16) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0, alpha)


def add_stops(gradient, stops):
    """Adds (offset, "#rrggbb") colour stops to a cairo gradient."""
    for offset, colour in stops:
        gradient.add_color_stop_rgb(offset, *rgb(colour)[:3])
    return gradient


def top_light(top, bottom, alpha_top, alpha_bottom):
    """White light that fades from the top of an edge to its bottom, for rims lit from above."""
    gradient = cairo.LinearGradient(0, top, 0, bottom)
    gradient.add_color_stop_rgba(0.0, 1, 1, 1, alpha_top)
    gradient.add_color_stop_rgba(1.0, 1, 1, 1, alpha_bottom)
    return gradient


def set_font(ctx, size, weight="Regular"):
    """Roboto at size units; weight is "Regular", "Medium" or "Bold"."""
    family = FONT if weight in ("Regular", "Bold") else FONT + " " + weight
    bold = cairo.FONT_WEIGHT_BOLD if weight == "Bold" else cairo.FONT_WEIGHT_NORMAL
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL, bold)
    ctx.set_font_size(size)


def text_width(ctx, text, tracking=0.0):
    return sum(ctx.text_extents(c).x_advance for c in text) + tracking * (len(text) - 1)


def text_path(ctx, text, x, y, align="centre", tracking=0.0):
    """Adds the outline of text with its baseline at y; align is "left", "centre" or "right" of x."""
    width = text_width(ctx, text, tracking)
    x -= {"left": 0.0, "centre": width / 2, "right": width}[align]
    for char in text:
        ctx.move_to(x, y)
        ctx.text_path(char)
        x += ctx.text_extents(char).x_advance + tracking


def cap_height(ctx):
    return -ctx.text_extents("H").y_bearing


def rounded_rectangle(ctx, x, y, width, height, radius):
    ctx.new_sub_path()
    ctx.arc(x + width - radius, y + radius, radius, -math.pi / 2, 0)
    ctx.arc(x + width - radius, y + height - radius, radius, 0, math.pi / 2)
    ctx.arc(x + radius, y + height - radius, radius, math.pi / 2, math.pi)
    ctx.arc(x + radius, y + radius, radius, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def soft_disc_shadow(ctx, cx, cy, radius, spread, alpha):
    """A round shadow that fades from alpha at radius - spread to nothing at radius + spread."""
    gradient = cairo.RadialGradient(cx, cy, max(radius - spread, 0.0), cx, cy, radius + spread)
    gradient.add_color_stop_rgba(0.0, 0, 0, 0, alpha)
    gradient.add_color_stop_rgba(1.0, 0, 0, 0, 0.0)
    ctx.set_source(gradient)
    ctx.arc(cx, cy, radius + spread, 0, 2 * math.pi)
    ctx.fill()


def polar(cx, cy, radius, angle_degrees):
    """The point at radius from the centre, the angle clockwise from straight up."""
    a = math.radians(angle_degrees)
    return cx + radius * math.sin(a), cy - radius * math.cos(a)


def hash_noise(width, height, seed):
    """Uniform noise in [0, 1) from an integer hash of the pixel position: the same on every machine."""
    x = np.arange(width, dtype=np.uint32)[None, :]
    y = np.arange(height, dtype=np.uint32)[:, None]
    with np.errstate(over="ignore"):
        n = x * np.uint32(374761393) + y * np.uint32(668265263) + np.uint32(seed) * np.uint32(2246822519)
        n = (n ^ (n >> np.uint32(13))) * np.uint32(1274126177)
        n = n ^ (n >> np.uint32(16))
    return n.astype(np.float64) / 2.0 ** 32


def surface_from_rgb(values):
    """An opaque cairo surface from an array of shape (height, width, 3) with values in [0, 1]."""
    height, width, _ = values.shape
    pixels = np.empty((height, width, 4), dtype=np.uint8)
    rgb8 = np.clip(np.rint(values * 255.0), 0, 255).astype(np.uint8)
    pixels[..., 0] = rgb8[..., 2]
    pixels[..., 1] = rgb8[..., 1]
    pixels[..., 2] = rgb8[..., 0]
    pixels[..., 3] = 255
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, width)
    assert stride == width * 4
    return cairo.ImageSurface.create_for_data(memoryview(pixels).cast("B"), cairo.FORMAT_RGB24, width, height, stride)
