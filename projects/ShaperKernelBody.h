#pragma once

#include <type_traits>

#include "ShaperKernels.h"

// The waveshaper written once over a vector of Lanes::width doubles. Each
// instruction-set translation unit instantiates it with its own Lanes, a type
// of internal linkage, so every instantiation stays inside the unit compiled
// for it. Lanes provides the vector type V with +, -, * and / per lane, load,
// store, broadcast, loadFloats and storeFloats (width floats widened to doubles
// and rounded back), single (each lane rounded to float and widened again),
// abs, min (for operands that are not NaN), copySign, powerOfTwo (see below),
// and two lane masks: differ (x != y, NaN counting as different) and
// notANumber.
//
// The tangent. ZTLHARM::tangent rounds the library's double tanh to float. A
// kernel evaluates tanh in double itself, from e^z - 1 with z = 2|a|:
//   z = k ln2 + r, |r| <= ln2/2 (k from the rounded quotient, ln2 in two parts
//   so that k ln2hi is exact), e^r - 1 by its Taylor polynomial to r^13,
//   e^z - 1 = 2^k (e^r - 1) + (2^k - 1), tanh|a| = (e^z - 1) / (e^z - 1 + 2).
// Its relative error is below 2e-15 (the polynomial's remainder below 2e-17,
// each rounding 2^-53, the sum of the two scaled parts amplifying by at most
// 4); the library's tanh is within a few units of 2^-53. Both therefore lie
// within kMargin (2^-40) of the computed value T, relatively. Where T - kMargin
// T and T + kMargin T round to the same float, every value between them does,
// the library's included, and that float is the tangent. Where they do not
// (6124 of the 2^32 floats), and for NaN, the element takes ZTLHARM::tangent
// itself. z is capped at 40, where tanh is 1 in double, so infinities need no
// case of their own. The sign is a's, as ZTLHARM::tangent's odd symmetry gives
// it (zeros keep theirs).
template <class Lanes>
struct ShaperKernelBody
{
  using V = typename Lanes::V;
  static constexpr int width = Lanes::width;

  static constexpr double kCap = 40.0;
  static constexpr double kInverseLn2 = 1.4426950408889634;
  static constexpr double kLn2High = 6.93147180369123816490e-01; // its low 32 bits are zero
  static constexpr double kLn2Low = 1.90821492927058770002e-10;
  // Added and taken away again, it rounds a quotient below 2^51 to an
  // integer, which it also holds in its low mantissa bits.
  static constexpr double kRoundingShift = 6755399441055744.0; // 1.5 * 2^52
  static constexpr double kMargin = 9.094947017729282e-13; // 2^-40

  // Each step below runs over a group of G independent vectors, so that the
  // long chains of dependent operations of one vector overlap with the others'.
  template <int G>
  using Group = V[G];

  // e^r - 1 for |r| <= ln2/2: r (1 + r/2! + r^2/3! + ... + r^12/13!).
  template <int G>
  static void expMinusOne(const Group<G>& r, Group<G>& p)
  {
    constexpr double kFactorials[] = {1.0,      2.0,       6.0,        24.0,        120.0,
                                      720.0,    5040.0,    40320.0,    362880.0,    3628800.0,
                                      39916800.0, 479001600.0, 6227020800.0};
    constexpr int kTerms = sizeof kFactorials / sizeof kFactorials[0];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
      p[g] = Lanes::broadcast(1.0 / kFactorials[kTerms - 1]);
    for (int j = kTerms - 2; j >= 0; --j)
    {
      const V term = Lanes::broadcast(1.0 / kFactorials[j]);
#pragma GCC unroll 8
      for (int g = 0; g < G; ++g)
        p[g] = p[g] * r[g] + term;
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
      p[g] = p[g] * r[g];
  }

  // tanh|a| in double for lanes holding floats.
  template <int G>
  static void tanhOfMagnitude(const Group<G>& a, Group<G>& t)
  {
    Group<G> r;
    Group<G> scale;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
    {
      const V y = Lanes::abs(a[g]);
      const V z = Lanes::min(y + y, Lanes::broadcast(kCap));
      const V shifted = z * Lanes::broadcast(kInverseLn2) + Lanes::broadcast(kRoundingShift);
      const V k = shifted - Lanes::broadcast(kRoundingShift);
      r[g] = (z - k * Lanes::broadcast(kLn2High)) - k * Lanes::broadcast(kLn2Low);
      scale[g] = Lanes::powerOfTwo(shifted);
    }
    Group<G> p;
    expMinusOne<G>(r, p);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
    {
      const V e = scale[g] * p[g] + (scale[g] - Lanes::broadcast(1.0));
      t[g] = e / (e + Lanes::broadcast(2.0));
    }
  }

  // ZTLHARM::tangent of lanes holding floats, as floats widened to doubles.
  template <int G>
  static void tangentOf(const Group<G>& a, Group<G>& result)
  {
    Group<G> t;
    tanhOfMagnitude<G>(a, t);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
    {
      const V reach = t[g] * Lanes::broadcast(kMargin);
      const V low = Lanes::single(t[g] - reach);
      const V high = Lanes::single(t[g] + reach);
      result[g] = Lanes::copySign(low, a[g]);
      const int unsettled = Lanes::differ(low, high) | Lanes::notANumber(a[g]);
      if (unsettled != 0)
        result[g] = settleLanes(a[g], result[g], unsettled);
    }
  }

  static V settleLanes(V a, V result, int lanes)
  {
    double in[width];
    double out[width];
    Lanes::store(in, a);
    Lanes::store(out, result);
    for (int lane = 0; lane < width; ++lane)
      if ((lanes >> lane) & 1)
        out[lane] = shaperTangentOf(static_cast<float>(in[lane]));
    return Lanes::load(out);
  }

  template <int G>
  static void shapeGroup(const double* in, double* out, double drive)
  {
    Group<G> a;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
      a[g] = Lanes::single(Lanes::load(in + g * width) * Lanes::broadcast(drive));
    Group<G> c;
    tangentOf<G>(a, c);
    Group<G> p;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
      p[g] = Lanes::single(c[g] * Lanes::broadcast(kShaperCoefficients[0]) + Lanes::broadcast(kShaperCoefficients[1]));
    for (int k = 2; k < kShaperCoefficientCount; ++k)
    {
      const V coefficient = Lanes::broadcast(kShaperCoefficients[k]);
#pragma GCC unroll 8
      for (int g = 0; g < G; ++g)
        p[g] = Lanes::single(p[g] * c[g] + coefficient);
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
      Lanes::store(out + g * width, p[g]);
  }

  template <int G>
  static void tangentGroup(const float* in, float* out)
  {
    Group<G> a;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
      a[g] = Lanes::loadFloats(in + g * width);
    Group<G> t;
    tangentOf<G>(a, t);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
      Lanes::storeFloats(out + g * width, t[g]);
  }

  // Groups of kGroup vectors, then single vectors, then the rest through a
  // vector of zeros; step<G>(in, out) handles G vectors. A lone last element
  // takes the plain definition, `plain`, which is quicker than one vector's
  // chain of dependent operations (host blocks of one frame give nothing else).
  static constexpr int kGroup = 8;

  template <class Sample, class Step, class Plain>
  static void overBlock(const Sample* in, Sample* out, int count, Step step, Plain plain)
  {
    int i = 0;
    for (; i + kGroup * width <= count; i += kGroup * width)
      step(std::integral_constant<int, kGroup>{}, in + i, out + i);
    for (; i + width <= count; i += width)
      step(std::integral_constant<int, 1>{}, in + i, out + i);
    if (i == count)
      return;
    if (i + 1 == count)
    {
      out[i] = plain(in[i]);
      return;
    }
    Sample paddedIn[width] = {};
    Sample paddedOut[width];
    for (int j = i; j < count; ++j)
      paddedIn[j - i] = in[j];
    step(std::integral_constant<int, 1>{}, paddedIn, paddedOut);
    for (int j = i; j < count; ++j)
      out[j] = paddedOut[j - i];
  }

  static void shape(double* samples, int count, double drive)
  {
    overBlock(
      samples, samples, count,
      [drive](auto group, const double* in, double* out) { shapeGroup<decltype(group)::value>(in, out, drive); },
      [drive](double x) { return shaperShapeOf(x, drive); });
  }

  static void tangent(const float* a, float* t, int count)
  {
    overBlock(
      a, t, count, [](auto group, const float* in, float* out) { tangentGroup<decltype(group)::value>(in, out); },
      [](float x) { return shaperTangentOf(x); });
  }

  static constexpr ShaperKernels kernels(InstructionSet set) { return ShaperKernels{set, &shape, &tangent}; }
};
