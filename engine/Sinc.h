#pragma once

#include <array>
#include <cstddef>

namespace Dsp
{
// The windowed-sinc table of the players' interpolator: 16 zero crossings of
// sin(pi x) / (pi x) under a Kaiser window (beta 9), 128 entries per crossing.
// One table for the process, built on first use; the players ask for it in
// prepare so that the audio thread never builds it.
class Sinc
{
public:
    static constexpr int crossings = 16;
    static constexpr int perCrossing = 128;
    static constexpr int points = crossings * perCrossing + 2; // one spare zero past the end

    [[nodiscard]] static const Sinc& get();

    // The kernel at y zero crossings (y >= 0), linear between entries; 0 from
    // 16 crossings on.
    [[nodiscard]] float at (double y) const noexcept
    {
        if (! (y < (double) crossings))
            return 0.0f;
        const double scaled = y * perCrossing;
        const int i = (int) scaled;
        const float f = (float) (scaled - i);
        return table[(size_t) i] + f * (table[(size_t) i + 1] - table[(size_t) i]);
    }

    std::array<float, points> table {};
    // Entry i and the step to entry i + 1 side by side (for i = 0..2048), so
    // that one load fetches both ends of an interpolation; then a pair of
    // zeros, which interpolates to +0 at any finite fraction.
    static constexpr int zeroPair = points - 1;
    std::array<float, 2 * points> pairs {};

    // The entries a kernel of one zero crossing per tap reads: its taps sit a
    // whole crossing apart, so they read entries c, c + 128, c + 256, ... of
    // one phase c. Per phase, the 16 values and their steps in tap order,
    // for the taps ahead of the read position (entry c + 128 k for tap k) and
    // behind it (entry c + 128 (15 - k), the nearest last).
    struct Phase
    {
        std::array<float, crossings> value, slope;
    };
    std::array<Phase, perCrossing> ahead {}, behind {};

private:
    Sinc();
};
} // namespace Dsp
