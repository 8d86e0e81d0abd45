/*
 * Tabulates one side of a Kaiser-windowed sinc and then rearranges it for faster reads. The
 * constructor works in order: the table first, then value-and-step pairs from it, then the
 * per-phase copies from those pairs.
 */
#include "engine/Sinc.h"

#include <algorithm>
#include <cmath>

namespace
{
// Zeroth-order modified Bessel function of the first kind, by its series.
double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 64; ++k)
    {
        term *= q / ((double) k * k);
        sum += term;
        // Terms grow while k * k is below q (up to k = 4 for x = 9), then shrink; one this small
        // no longer changes a double sum.
        if (term < sum * 1.0e-17)
            break;
    }
    return sum;
}
} // namespace

namespace Dsp
{
Sinc::Sinc()
{
    constexpr double beta = 9.0;
    const double norm = besselI0 (beta);
    for (int i = 0; i <= crossings * perCrossing; ++i)
    {
        const double x = (double) i / perCrossing;
        const double sinc = i == 0 ? 1.0 : std::sin (M_PI * x) / (M_PI * x);
        const double r = x / crossings;
        const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / norm;
        table[(size_t) i] = (float) (sinc * window);
    }
    table[(size_t) points - 1] = 0.0f;
    for (size_t i = 0; i + 1 < (size_t) points; ++i)
    {
        pairs[2 * i] = table[i];
        pairs[2 * i + 1] = table[i + 1] - table[i];
    }
    for (size_t c = 0; c < (size_t) perCrossing; ++c)
        for (size_t k = 0; k < (size_t) crossings; ++k)
        {
            // For c = 5 and k = 0, near is 5 and far is 1925.
            const size_t near = c + perCrossing * k, far = c + perCrossing * (crossings - 1 - k);
            ahead[c].value[k] = pairs[2 * near];
            ahead[c].slope[k] = pairs[2 * near + 1];
            behind[c].value[k] = pairs[2 * far];
            behind[c].slope[k] = pairs[2 * far + 1];
        }
}

const Sinc& Sinc::get()
{
    static const Sinc sinc;
    return sinc;
}
} // namespace Dsp
