#pragma once
// Elementary functions computed by the engine itself, the same to the last
// bit on every platform: only IEEE additions, multiplications and divisions
// of doubles, in a fixed order, never fused (the file is built with
// -ffp-contract=off). The C library's own log, exp and cos differ between
// platforms (and between processors of one platform) in the last bits; code
// whose results must replay exactly everywhere (a bot's random noise, the
// rotations made from angles and read back as angles, their interpolation,
// and the camera's projection that the bot aims through) uses these. Each is within about one unit in the last place of the
// true value.

namespace engine {

// Return the natural logarithm of `x`: -inf for 0, NaN below 0 or for NaN, inf for inf.
double PortableLog(double x);
// Return e to the power `x` (0 below about -745, inf above about 709.8).
double PortableExp(double x);
// Return the cosine of `x` radians. Exact to the same bit everywhere for any
// finite `x`; accurate for |x| up to about 1e9 (the reduction is by a
// two-part pi/2), NaN for inf and NaN.
double PortableCos(double x);
// Return the sine of `x` radians, on the same terms as PortableCos.
double PortableSin(double x);
// Return the tangent of `x` radians, on the same terms as PortableCos.
double PortableTan(double x);
// Return the angle of the point (x, y) in radians, in [-pi, pi], with the
// signs of zeros and infinities taken as the C library takes them.
double PortableAtan2(double y, double x);
// Return the arcsine and arccosine of `x` in radians; NaN outside [-1, 1].
double PortableAsin(double x);
double PortableAcos(double x);

}  // namespace engine
