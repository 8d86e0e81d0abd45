#pragma once

#include <cstdint>
#include <span>
#include <utility>

// The dice of the pattern engine: a 32-bit xorshift (shifts 13, 17, 5).
// Patterns must come out bit for bit the same from one seed on any thread and
// in the offline render, so this never touches a shared or system source.
class Xorshift
{
public:
    explicit constexpr Xorshift (std::uint32_t seed) noexcept : state (seed) {}

    // Uniform in [0, 1), from the low 24 bits of the advanced state.
    [[nodiscard]] constexpr double next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (double) (state & 0xFFFFFFu) / 16777216.0;
    }

    // A random index below n (n >= 1).
    [[nodiscard]] constexpr int below (int n) noexcept
    {
        const int i = (int) (next() * n);
        return i < n - 1 ? i : n - 1;
    }

    // Fisher-Yates from the back, one draw per swap.
    template <typename T>
    constexpr void shuffle (std::span<T> list) noexcept
    {
        for (int k = (int) list.size(); k >= 2; --k)
            std::swap (list[(size_t) k - 1], list[(size_t) below (k)]);
    }

    [[nodiscard]] constexpr std::uint32_t current() const noexcept { return state; }

private:
    std::uint32_t state;
};
