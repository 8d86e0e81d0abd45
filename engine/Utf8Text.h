#pragma once

#include <juce_core/juce_core.h>

// Text from outside (a file, a reply) becomes a juce::String only when it is
// valid UTF-8 without NUL: JUCE's String keeps invalid sequences as they come,
// and its character walks can then step past the end of the text. Anything
// else reads as empty. Any thread.
// Strict UTF-8: JUCE's isValidString takes overlong forms such as C0 80,
// which decode to NUL inside the text.
[[nodiscard]] inline bool isStrictUtf8 (const unsigned char* p, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto c = p[i];
        size_t more = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if (c == 0xE0) { more = 2; low = 0xA0; }
        else if (c >= 0xE1 && c <= 0xEC) more = 2;
        else if (c == 0xED) { more = 2; high = 0x9F; }
        else if (c >= 0xEE && c <= 0xEF) more = 2;
        else if (c == 0xF0) { more = 3; low = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) more = 3;
        else if (c == 0xF4) { more = 3; high = 0x8F; }
        else return false;
        if (i + more >= size)
            return false;
        for (size_t k = 1; k <= more; ++k)
        {
            const auto b = p[i + k];
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
                return false;
        }
        i += more + 1;
    }
    return true;
}

[[nodiscard]] inline juce::String validUtf8Text (const void* data, size_t size)
{
    const auto* text = static_cast<const char*> (data);
    if (text == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max()
        || std::memchr (text, 0, size) != nullptr || ! isStrictUtf8 (reinterpret_cast<const unsigned char*> (text), size))
        return {};
    return juce::String::fromUTF8 (text, (int) size);
}

// A regular file's text, or empty when it is larger than maxBytes, can't be
// read or is not valid UTF-8.
[[nodiscard]] juce::String validUtf8File (const juce::File& file, juce::int64 maxBytes);
