/*
 * Pi, twice pi and half pi as double-precision compile-time constants.
 */
#pragma once

namespace kavor
{

constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr double halfPi = 1.5707963267948966;

} // namespace kavor
