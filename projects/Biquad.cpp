#include "Biquad.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;

// c0 + c1 z^-1 + c2 z^-2: the numerator or the denominator of a section.
struct Polynomial
{
  double c0, c1, c2;
};

// Stores numerator / denominator, scaled so that the denominator leads with 1.
void storeRatio(Biquad& section, const Polynomial& numerator, const Polynomial& denominator)
{
  const double norm = 1.0 / denominator.c0;
  section.a0 = numerator.c0 * norm;
  section.a1 = numerator.c1 * norm;
  section.a2 = numerator.c2 * norm;
  section.b1 = denominator.c1 * norm;
  section.b2 = denominator.c2 * norm;
}
} // namespace

// Passes its input unchanged until configured: a0 = 1, no feedback.
Biquad::Biquad()
  : type(kLowpass), a0(1.0), a1(0.0), a2(0.0), b1(0.0), b2(0.0), Fc(0.5), Q(0.707), peakGain(0.0), z1(0.0),
    z2(0.0)
{
}

Biquad::Biquad(int type, double Fc, double Q, double peakGain) : Biquad()
{
  setBiquad(type, Fc, Q, peakGain);
}

Biquad::~Biquad() = default;

void Biquad::setBiquad(int type, double Fc, double Q, double peakGain)
{
  this->type = type;
  this->Q = Q;
  this->Fc = Fc;
  this->peakGain = peakGain;
  calcBiquad();
}

void Biquad::setType(int type)
{
  this->type = type;
  calcBiquad();
}

void Biquad::setQ(double Q)
{
  this->Q = Q;
  calcBiquad();
}

void Biquad::setFc(double Fc)
{
  this->Fc = Fc;
  calcBiquad();
}

void Biquad::setPeakGain(double peakGain)
{
  this->peakGain = peakGain;
  calcBiquad();
}

// The evaluation order below (S, W, 1 - S, L and the left-to-right sums) is
// fixed so that the coefficients are reproducible bit for bit.
void Biquad::calcBiquad()
{
  const double V = std::pow(10.0, std::fabs(peakGain) / 20.0);
  const double K = std::tan(Fc * kPi);
  const double K2 = K * K;
  const double D = (K2 - 1.0) + (K2 - 1.0);

  switch (type)
  {
    case kLowpass:
    case kHighpass:
    case kBandpass:
    case kNotch:
    {
      // The four share their denominator and differ only in the numerator.
      const double S = K / Q;
      const double norm = 1.0 / (S + 1.0 + K2);
      b1 = D * norm;
      b2 = (1.0 - S + K2) * norm;
      if (type == kLowpass)
      {
        a0 = K2 * norm;
        a1 = 2.0 * a0;
        a2 = a0;
      }
      else if (type == kHighpass)
      {
        a0 = norm;
        a1 = -2.0 * norm;
        a2 = norm;
      }
      else if (type == kBandpass)
      {
        a0 = S * norm;
        a1 = 0.0;
        a2 = -a0;
      }
      else
      {
        a0 = (K2 + 1.0) * norm;
        a1 = b1;
        a2 = a0;
      }
      break;
    }
    case kPeak:
    case kLowshelf:
    case kHighshelf:
    {
      const double S = (1.0 / Q) * K;
      const double W = (V / Q) * K;
      const double oneMinusS = (-1.0 / Q) * K + 1.0;
      // `neutral` does not depend on the gain; `shaped` carries it through V.
      const Polynomial neutral{1.0 + S + K2, D, oneMinusS + K2};
      Polynomial shaped{};
      if (type == kPeak)
        shaped = {1.0 + W + K2, D, 1.0 - W + K2};
      else if (type == kLowshelf)
      {
        const double L = (V * K) * K;
        shaped = {1.0 + W + L, 2.0 * (L - 1.0), 1.0 - W + L};
      }
      else
        shaped = {V + W + K2, 2.0 * (K2 - V), V - W + K2};
      // A cut of g dB is the inverse of the boost by g dB: numerator and
      // denominator trade places. A gain that is not a number cuts.
      if (peakGain >= 0.0)
        storeRatio(*this, shaped, neutral);
      else
        storeRatio(*this, neutral, shaped);
      break;
    }
    default:
      break;
  }
}
