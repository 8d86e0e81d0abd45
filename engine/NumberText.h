#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// juce::String::getDoubleValue for text from outside (a saved state, a typed
// value, a file name). JUCE 7 adds up an exponent's digits in an int without
// a bound, which overflows (undefined behaviour) for "1e99999999999"; an
// exponent of more than four digits is read here as what it means, an
// overflow to infinity or an underflow to zero, and only shorter ones reach
// JUCE. Otherwise the same reading: leading blanks, a sign, the C locale.
[[nodiscard]] inline double readDouble (const juce::String& text)
{
    auto p = text.getCharPointer();
    bool negative = false, digitsBefore = false;
    while (! p.isEmpty() && p.isWhitespace())
        ++p;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    for (; *p >= '0' && *p <= '9'; ++p)
        digitsBefore = digitsBefore || *p != '0';
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p)
            digitsBefore = digitsBefore || *p != '0';
    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;
        bool negativeExponent = false;
        if (*q == '-' || *q == '+')
            negativeExponent = q.getAndAdvance() == '-';
        int significant = 0;
        for (; *q >= '0' && *q <= '9'; ++q)
            if (significant > 0 || *q != '0')
                ++significant;
        if (significant > 4)
        {
            const double magnitude = negativeExponent || ! digitsBefore ? 0.0 : std::numeric_limits<double>::infinity();
            return negative ? -magnitude : magnitude;
        }
    }
    return text.getDoubleValue();
}
