#pragma once

#include <juce_core/juce_core.h>

// Text from outside (a file, a reply) becomes a juce::String only when it is
// valid UTF-8 without NUL: JUCE's String keeps invalid sequences as they come,
// and its character walks can then step past the end of the text. Anything
// else reads as empty. Any thread.
[[nodiscard]] inline juce::String validUtf8Text (const void* data, size_t size)
{
    const auto* text = static_cast<const char*> (data);
    if (text == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max()
        || std::memchr (text, 0, size) != nullptr || ! juce::CharPointer_UTF8::isValidString (text, (int) size))
        return {};
    return juce::String::fromUTF8 (text, (int) size);
}

// A regular file's text, or empty when it is larger than maxBytes, can't be
// read or is not valid UTF-8.
[[nodiscard]] juce::String validUtf8File (const juce::File& file, juce::int64 maxBytes);
