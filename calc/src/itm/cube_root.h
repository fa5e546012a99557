// The cube root the model takes several times per path, without the calls a
// library cube root makes to split the exponent off and to put it back.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

namespace ksvcalc::itm {

// x = m 2^e with m in [0.5, 1); a polynomial start for the cube root of m,
// one rational (Halley) step, the factor 2^((e mod 3) / 3) and the power
// 2^(e / 3), in this order of operations; it gives the same doubles as the
// GNU C library's cbrt. Zero, subnormal, negative, infinite and NaN
// arguments go to std::cbrt.
inline double CubeRoot(double x) {
  constexpr int kMantissaBits = 52;
  constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;
  constexpr int kExponentBias = 1023;
  constexpr double kCbrt2 = 1.2599210498948731648;     // 2^(1/3)
  constexpr double kSqrCbrt2 = 1.5874010519681994748;  // 2^(2/3)
  constexpr double kFactor[5] = {1.0 / kSqrCbrt2, 1.0 / kCbrt2, 1.0, kCbrt2, kSqrCbrt2};
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>(bits >> kMantissaBits);  // the sign bit is 0 for x > 0
  if (!(x > 0.0) || biased == 0 || biased == 0x7ff) return std::cbrt(x);
  const int e = biased - (kExponentBias - 1);
  const double m = std::bit_cast<double>((bits & kMantissaMask) |
                                         (static_cast<std::uint64_t>(kExponentBias - 1) << kMantissaBits));
  const double u =
      (0.354895765043919860 +
       ((1.50819193781584896 +
         ((-2.11499494167371287 +
           ((2.44693122563534430 +
             ((-1.83469277483613086 + (0.784932344976639262 - 0.145263899385486377 * m) * m) * m)) *
            m)) *
          m)) *
        m));
  const double t2 = u * u * u;
  const double ym = u * (t2 + 2.0 * m) / (2.0 * t2 + m) * kFactor[2 + e % 3];
  // e / 3 lies within -340 .. 341: the power of two and the product are
  // normal numbers, the product exact.
  const double scale =
      std::bit_cast<double>(static_cast<std::uint64_t>(e / 3 + kExponentBias) << kMantissaBits);
  return ym * scale;
}

}  // namespace ksvcalc::itm
