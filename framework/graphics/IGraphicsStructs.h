#pragma once

#include <algorithm>
#include <cmath>

// Plain value types of the graphics layer: rectangles in editor units, colours, text styles and
// the small enumerations that controls and the context share.

enum class EDirection { Vertical = 0, Horizontal = 1 };
enum class EBlend { Default = 0 };
enum class EUIResizerMode { Scale = 0, Size = 1 };
enum class ECursor { Arrow, SizeNWSE, Hidden };
enum class EAlign { Near, Center, Far };
enum class EVAlign { Top, Middle, Bottom };

// An axis-aligned rectangle, left/top inclusive, in editor units (y downward).
struct IRECT
{
  float L = 0.f, T = 0.f, R = 0.f, B = 0.f;

  IRECT() = default;
  IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }
  bool Empty() const { return !(R > L && B > T); }
  bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  bool Intersects(const IRECT& o) const { return L < o.R && o.L < R && T < o.B && o.T < B; }
  IRECT Union(const IRECT& o) const
  {
    if (Empty())
      return o;
    if (o.Empty())
      return *this;
    return {std::min(L, o.L), std::min(T, o.T), std::max(R, o.R), std::max(B, o.B)};
  }
  IRECT Intersect(const IRECT& o) const
  {
    const IRECT r{std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B)};
    return r.Empty() ? IRECT{} : r;
  }
  // The smallest rectangle of whole pixels covering this one at the given scale, in pixels.
  IRECT PixelBounds(float scale) const
  {
    return {std::floor(L * scale), std::floor(T * scale), std::ceil(R * scale), std::ceil(B * scale)};
  }
  bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  bool operator!=(const IRECT& o) const { return !(*this == o); }
};

// 8-bit alpha, red, green, blue.
struct IColor
{
  int A = 255, R = 0, G = 0, B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
};

constexpr IColor COLOR_TRANSLUCENT{10, 0, 0, 0};
constexpr IColor COLOR_BLACK{255, 0, 0, 0};
constexpr IColor COLOR_WHITE{255, 255, 255, 255};

// A text style: font ID, size in units, colour and alignment in the box it is drawn in.
struct IText
{
  float mSize = 14.f;
  IColor mFGColor = COLOR_BLACK;
  const char* mFont = "Roboto-Regular";
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
};

const IText DEFAULT_TEXT{};

// Mouse buttons and modifier keys of one mouse event.
struct IMouseMod
{
  bool L = false, R = false, S = false, C = false, A = false;
};
