#include "engine/math/Portable.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The bits of a double, and back (std::bit_cast is not in every standard library the game builds with).
template <class To, class From>
To BitCast(From v) {
  static_assert(sizeof(To) == sizeof(From));
  To out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

// a + b = s + e exactly.
void TwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// a * b = p + e exactly (Dekker's product, with no fused multiply-add).
void TwoProduct(double a, double b, double& p, double& e) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  p = a * b;
  const double ca = kSplit * a, cb = kSplit * b;
  const double ah = ca - (ca - a), al = a - ah;
  const double bh = cb - (cb - b), bl = b - bh;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// Return 2^n for n in [-1022, 1023].
double PowerOfTwo(int n) { return BitCast<double>(static_cast<uint64_t>(n + 1023) << 52); }

// Return the nearest integer of `x` (|x| < 2^51), ties away from zero.
double Nearest(double x) {
  const double t = static_cast<double>(static_cast<int64_t>(x < 0 ? x - 0.5 : x + 0.5));
  return t;
}

// ln 2 in two parts: the first has 32 significant bits, so n * kLn2Hi is exact for |n| < 2^20.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;

}  // namespace

double PortableLog(double x) {
  if (x != x || x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (x == kInf) return kInf;
  int e = 0;
  if (x < std::numeric_limits<double>::min()) {  // subnormal: scale into the normal range first
    x *= 0x1p54;
    e = -54;
  }
  // x = 2^e * m with m in [sqrt(1/2), sqrt(2)).
  const uint64_t bits = BitCast<uint64_t>(x);
  e += static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  double m = BitCast<double>((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
  if (m > 1.4142135623730951) {
    m *= 0.5;
    ++e;
  }
  // log m = 2 atanh(s), s = (m - 1) / (m + 1); m - 1 is exact, s is taken to twice double precision.
  const double f = m - 1;
  double dh, dl;
  TwoSum(2.0, f, dh, dl);
  const double sh = f / dh;
  double p, pe;
  TwoProduct(sh, dh, p, pe);
  const double sl = (((f - p) - pe) - sh * dl) / dh;
  // 2 atanh(s) = 2s + 2s^3 (1/3 + s^2/5 + s^4/7 + ...); |s| < 0.1716, so s^22 is below 2^-56 of the sum.
  const double z = sh * sh;
  double poly = 2.0 / 23;
  for (int k = 21; k >= 3; k -= 2) poly = 2.0 / k + z * poly;
  const double tail = sh * z * poly;
  // e ln 2 + 2 sh + (2 sl + tail + e ln2lo), summed from the largest part.
  const double de = static_cast<double>(e);
  double hi, lo;
  TwoSum(de * kLn2Hi, 2 * sh, hi, lo);
  return hi + (lo + (2 * sl + tail + de * kLn2Lo));
}

double PortableExp(double x) {
  if (x != x) return x;
  if (x > 709.782712893384) return kInf;
  if (x < -745.1332191019412) return 0;
  // x = n ln 2 + r, |r| <= ln 2 / 2; e^x = 2^n e^r.
  const double n = Nearest(x / 0.6931471805599453);
  const double rh = x - n * kLn2Hi, rl = n * kLn2Lo;
  const double r = rh - rl;
  // e^r - 1 - r = r^2 (1/2 + r/6 + ...), to r^13/13! (|r| <= 0.347: the next term is below 2^-57).
  double poly = 1.0 / 6227020800.0;  // 1/13!
  double factorial = 6227020800.0;
  for (int k = 12; k >= 2; --k) {
    factorial /= (k + 1);
    poly = 1.0 / factorial + r * poly;
  }
  const double em1 = (r * r * poly - rl) + rh;  // e^r - 1, with r's two parts added last
  const double y = 1 + em1;
  const int ni = static_cast<int>(n);
  // 2^n in two steps keeps it in the normal range of doubles at both ends.
  if (ni > 1023) return y * PowerOfTwo(1023) * PowerOfTwo(ni - 1023);
  if (ni < -1021) return y * PowerOfTwo(ni + 1000) * PowerOfTwo(-1000);
  return y * PowerOfTwo(ni);
}

namespace {

// The cosine and sine of `x` radians (finite), by one shared reduction to |r| <= pi/4.
void SinCos(double x, double& sinOut, double& cosOut) {
  const bool negative = std::signbit(x);
  if (negative) x = -x;
  // x = n pi/2 + r, |r| <= pi/4, r taken to twice double precision.
  constexpr double kPio2Hi = 1.5707963267948966;     // pi/2 rounded to a double
  constexpr double kPio2Lo = 6.123233995736766e-17;  // pi/2 - kPio2Hi
  const double n = Nearest(x * 0.6366197723675814);
  double ph, pl;
  TwoProduct(n, kPio2Hi, ph, pl);
  double r, rr;
  TwoSum(x - ph, -(pl + n * kPio2Lo), r, rr);
  // cos and sin of r by their series, to r^20 and r^21 (|r| <= 0.786: the next terms are below 2^-60).
  const double z = r * r;
  double c = 0, s = 0, term = 1;
  double cosTerms[11], sinTerms[11];
  for (int k = 0; k <= 10; ++k) {
    cosTerms[k] = term;                    // 1/(2k)!
    sinTerms[k] = term / (2 * k + 1);      // 1/(2k+1)!
    term = sinTerms[k] / (2 * k + 2);
  }
  for (int k = 10; k >= 1; --k) c = (k % 2 ? -cosTerms[k] : cosTerms[k]) + z * c;
  for (int k = 10; k >= 1; --k) s = (k % 2 ? -sinTerms[k] : sinTerms[k]) + z * s;
  // cos(r + rr) = cos r - rr sin r; sin(r + rr) = sin r + rr cos r (rr is tiny).
  const double cosR = 1 + (z * c - rr * r);
  const double sinR = r + (r * z * s + rr);
  switch (static_cast<int64_t>(n) & 3) {
    case 0: cosOut = cosR; sinOut = sinR; break;
    case 1: cosOut = -sinR; sinOut = cosR; break;
    case 2: cosOut = -cosR; sinOut = -sinR; break;
    default: cosOut = sinR; sinOut = -cosR; break;
  }
  if (negative) sinOut = -sinOut;
}

}  // namespace

double PortableCos(double x) {
  if (x != x || x == kInf || x == -kInf) return kNaN;
  double s, c;
  SinCos(x, s, c);
  return c;
}

double PortableSin(double x) {
  if (x != x || x == kInf || x == -kInf) return kNaN;
  double s, c;
  SinCos(x, s, c);
  return s;
}

double PortableTan(double x) {
  if (x != x || x == kInf || x == -kInf) return kNaN;
  double s, c;
  SinCos(x, s, c);
  return s / c;
}

namespace {

// The arctangent of `x` >= 0 (finite or inf): reduced to |z| <= tan(pi/12) and summed as a series.
double AtanNonNegative(double x) {
  constexpr double kPio2 = 1.5707963267948966, kPio6 = 0.5235987755982989;
  constexpr double kSqrt3 = 1.7320508075688772, kTanPi12 = 0.2679491924311227;
  if (x > 1) return kPio2 - AtanNonNegative(1 / x);
  double base = 0;
  if (x > kTanPi12) {
    base = kPio6;
    x = (x * kSqrt3 - 1) / (x + kSqrt3);
  }
  // x - x^3/3 + x^5/5 - ...: |x| <= 0.268, so 20 terms leave less than 2^-60.
  const double z = x * x;
  double sum = 0;
  for (int k = 19; k >= 0; --k) sum = (k % 2 ? -1.0 : 1.0) / (2 * k + 1) + z * sum;
  return base + x * sum;
}

}  // namespace

double PortableAtan2(double y, double x) {
  constexpr double kPi = 3.141592653589793, kPio2 = 1.5707963267948966;
  if (x != x || y != y) return kNaN;
  const double ay = y < 0 ? -y : y, ax = x < 0 ? -x : x;
  double a;
  if (ax == 0 && ay == 0) a = 0;
  else if (ax == 0) a = kPio2;
  else if (ax == kInf && ay == kInf) a = kPio2 / 2;
  else a = AtanNonNegative(ay / ax);
  if (x < 0 || (x == 0 && std::signbit(x) && ay == 0)) a = kPi - a;
  return std::signbit(y) ? -a : a;
}

double PortableAsin(double x) {
  if (!(x >= -1 && x <= 1)) return kNaN;
  return PortableAtan2(x, std::sqrt((1 - x) * (1 + x)));
}

double PortableAcos(double x) {
  if (!(x >= -1 && x <= 1)) return kNaN;
  return PortableAtan2(std::sqrt((1 - x) * (1 + x)), x);
}

}  // namespace engine
