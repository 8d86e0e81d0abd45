#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// tanh for the drive's curve, within a few float roundings of std::tanh over
// the whole line but free of branches and library calls, so that a loop of
// them vectorises (the drive evaluates four per oversampled sample pair). The
// file that loops over it builds without trapping math, or the compiler may
// not evaluate both sides of the final choice. Any thread; pure.
[[nodiscard]] inline float fastTanh (float x) noexcept
{
    // tanh(9) is 1 to float precision; a NaN takes that side too, so that the
    // conversion to int below never sees it (the caller's own sum keeps the NaN).
    const float ax = std::abs (x) < 9.0f ? std::abs (x) : 9.0f;

    // Near zero: the series, where 1 - e^-2x would cancel.
    const float x2 = ax * ax;
    const float series = ax * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f))));

    // Elsewhere: (1 - e) / (1 + e) with e = e^-2|x| in (0, 1], no overflow.
    // e^y = 2^k * e^r with k the nearest whole number to y / ln 2 and |r| <= ln 2 / 2.
    const float y = -2.0f * ax;
    const auto k = -(int32_t) (0.5f - y * 1.44269504f);
    const float kf = (float) k;
    const float r = (y - kf * 0.693145752f) - kf * 1.42860677e-6f;
    const float p = 1.0f + r * (1.0f + r * (0.5f + r * (1.0f / 6.0f + r * (1.0f / 24.0f + r * (1.0f / 120.0f + r * (1.0f / 720.0f + r * (1.0f / 5040.0f)))))));
    const float e = p * std::bit_cast<float> ((k + 127) << 23);
    const float wide = (1.0f - e) / (1.0f + e);

    // The choice and the sign as bit masks, which vectorise on plain SSE2.
    const uint32_t near = 0u - (uint32_t) (ax < 0.125f);
    const uint32_t t = (std::bit_cast<uint32_t> (series) & near) | (std::bit_cast<uint32_t> (wide) & ~near);
    return std::bit_cast<float> (t | (std::bit_cast<uint32_t> (x) & 0x80000000u));
}

// fastTanh on eight lanes in place: the same operations in the same order on
// every lane, so each lane gives fastTanh's bits (a plain x86-64 build works
// the eight as two halves, an AVX2 one in one register). For loops whose lanes
// the compiler would not line up by itself. By reference: a 32-byte vector
// passed by value has no one calling convention across the two builds.
using TanhLanes = float __attribute__ ((vector_size (32)));

inline void fastTanhLanes (TanhLanes& x) noexcept
{
    using Ints = int32_t __attribute__ ((vector_size (32)));
    using Bits = uint32_t __attribute__ ((vector_size (32)));

    const TanhLanes absX = (TanhLanes) ((Bits) x & 0x7fffffffu);
    const TanhLanes ax = absX < 9.0f ? absX : 9.0f;

    const TanhLanes x2 = ax * ax;
    const TanhLanes series = ax * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f))));

    const TanhLanes y = -2.0f * ax;
    const Ints k = -__builtin_convertvector (0.5f - y * 1.44269504f, Ints);
    const TanhLanes kf = __builtin_convertvector (k, TanhLanes);
    const TanhLanes r = (y - kf * 0.693145752f) - kf * 1.42860677e-6f;
    const TanhLanes p = 1.0f + r * (1.0f + r * (0.5f + r * (1.0f / 6.0f + r * (1.0f / 24.0f + r * (1.0f / 120.0f + r * (1.0f / 720.0f + r * (1.0f / 5040.0f)))))));
    const TanhLanes e = p * (TanhLanes) ((Bits) (k + 127) << 23);
    const TanhLanes wide = (1.0f - e) / (1.0f + e);

    const Bits near = (Bits) (ax < 0.125f);
    const Bits t = ((Bits) series & near) | ((Bits) wide & ~near);
    x = (TanhLanes) (t | ((Bits) x & 0x80000000u));
}
