#pragma once

#include <array>
#include <cstddef>
#include <span>

// A list of at most N elements kept inside the object, for the scratch lists
// of a roll or a fill on the audio thread, which must not allocate.
// Pushing past N is ignored: callers size N from the design's own limits.
template <typename T, int N>
class FixedList
{
public:
    void push (const T& value) noexcept
    {
        if (count < N)
            items[(size_t) count++] = value;
    }
    void clear() noexcept { count = 0; }

    [[nodiscard]] int size() const noexcept { return count; }
    [[nodiscard]] bool empty() const noexcept { return count == 0; }
    [[nodiscard]] bool full() const noexcept { return count == N; }

    T& operator[] (int i) noexcept { return items[(size_t) i]; }
    const T& operator[] (int i) const noexcept { return items[(size_t) i]; }

    [[nodiscard]] bool contains (const T& value) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (items[(size_t) i] == value)
                return true;
        return false;
    }

    [[nodiscard]] std::span<T> view() noexcept { return { items.data(), (size_t) count }; }
    [[nodiscard]] std::span<const T> view() const noexcept { return { items.data(), (size_t) count }; }

    T* begin() noexcept { return items.data(); }
    T* end() noexcept { return items.data() + count; }
    const T* begin() const noexcept { return items.data(); }
    const T* end() const noexcept { return items.data() + count; }

private:
    std::array<T, (size_t) N> items {};
    int count = 0;
};
