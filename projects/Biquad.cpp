#include "Biquad.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;
}

// Passes its input unchanged until configured: a0 = 1, no feedback.
Biquad::Biquad()
  : type(kLowpass), a0(1.0), a1(0.0), a2(0.0), b1(0.0), b2(0.0), Fc(0.5), Q(0.707), peakGain(0.0), z1(0.0),
    z2(0.0)
{
}

Biquad::Biquad(int type, double Fc, double Q, double peakGain) : Biquad()
{
  setBiquad(type, Fc, Q, peakGain);
  z1 = 0.0;
  z2 = 0.0;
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
  const bool boost = peakGain >= 0.0;

  switch (type)
  {
    case kLowpass:
    {
      const double S = K / Q;
      const double norm = 1.0 / (S + 1.0 + K2);
      a0 = K2 * norm;
      a1 = 2.0 * a0;
      a2 = a0;
      b1 = D * norm;
      b2 = (1.0 - S + K2) * norm;
      break;
    }
    case kHighpass:
    {
      const double S = K / Q;
      const double norm = 1.0 / (S + 1.0 + K2);
      a0 = norm;
      a1 = -2.0 * norm;
      a2 = norm;
      b1 = D * norm;
      b2 = (1.0 - S + K2) * norm;
      break;
    }
    case kBandpass:
    {
      const double S = K / Q;
      const double norm = 1.0 / (S + 1.0 + K2);
      a0 = S * norm;
      a1 = 0.0;
      a2 = -a0;
      b1 = D * norm;
      b2 = (1.0 - S + K2) * norm;
      break;
    }
    case kNotch:
    {
      const double S = K / Q;
      const double norm = 1.0 / (S + 1.0 + K2);
      a0 = (K2 + 1.0) * norm;
      a1 = D * norm;
      a2 = a0;
      b1 = a1;
      b2 = (1.0 - S + K2) * norm;
      break;
    }
    case kPeak:
    {
      const double S = (1.0 / Q) * K;
      const double W = (V / Q) * K;
      const double oneMinusS = (-1.0 / Q) * K + 1.0;
      if (boost)
      {
        const double norm = 1.0 / (1.0 + S + K2);
        a0 = (1.0 + W + K2) * norm;
        a1 = D * norm;
        a2 = (1.0 - W + K2) * norm;
        b1 = a1;
        b2 = (oneMinusS + K2) * norm;
      }
      else
      {
        const double norm = 1.0 / (1.0 + W + K2);
        a0 = (1.0 + S + K2) * norm;
        a1 = D * norm;
        a2 = (oneMinusS + K2) * norm;
        b1 = a1;
        b2 = (1.0 - W + K2) * norm;
      }
      break;
    }
    case kLowshelf:
    {
      const double S = (1.0 / Q) * K;
      const double W = (V / Q) * K;
      const double oneMinusS = (-1.0 / Q) * K + 1.0;
      const double L = (V * K) * K;
      if (boost)
      {
        const double norm = 1.0 / (1.0 + S + K2);
        a0 = (1.0 + W + L) * norm;
        a1 = 2.0 * (L - 1.0) * norm;
        a2 = (1.0 - W + L) * norm;
        b1 = D * norm;
        b2 = (oneMinusS + K2) * norm;
      }
      else
      {
        const double norm = 1.0 / (1.0 + W + L);
        a0 = (1.0 + S + K2) * norm;
        a1 = D * norm;
        a2 = (oneMinusS + K2) * norm;
        b1 = 2.0 * (L - 1.0) * norm;
        b2 = (1.0 - W + L) * norm;
      }
      break;
    }
    case kHighshelf:
    {
      const double S = (1.0 / Q) * K;
      const double W = (V / Q) * K;
      const double oneMinusS = (-1.0 / Q) * K + 1.0;
      if (boost)
      {
        const double norm = 1.0 / (1.0 + S + K2);
        a0 = (V + W + K2) * norm;
        a1 = 2.0 * (K2 - V) * norm;
        a2 = (V - W + K2) * norm;
        b1 = D * norm;
        b2 = (oneMinusS + K2) * norm;
      }
      else
      {
        const double norm = 1.0 / (V + W + K2);
        a0 = (1.0 + S + K2) * norm;
        a1 = D * norm;
        a2 = (oneMinusS + K2) * norm;
        b1 = 2.0 * (K2 - V) * norm;
        b2 = (V - W + K2) * norm;
      }
      break;
    }
    default:
      break;
  }
}
