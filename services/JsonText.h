#pragma once

#include <juce_core/juce_core.h>

// Writes a juce::var as standard JSON in UTF-8. JUCE's own writer emits "\a"
// for U+0007, which no JSON reader accepts, so the services write their
// documents with this one: every control character becomes a \u escape (or
// its short form), surrogates and code points past U+10FFFF become U+FFFD,
// everything else is written as UTF-8. Any thread may call it.
struct JsonText
{
    // Reads JSON text; void when it is not valid JSON, nests deeper than
    // maxDepth (JUCE's reader recurses once per level, so a hostile feed of a
    // million brackets would otherwise run the thread out of stack) or holds a
    // number with more integer or exponent digits than JUCE's reader can add
    // up without overflowing.
    [[nodiscard]] static juce::var parse (const juce::String& text);

    static constexpr int maxDepth = 64;
    static constexpr int maxIntegerDigits = 18;
    static constexpr int maxExponentDigits = 4;

    // One line: no line break anywhere (strings escape their own).
    [[nodiscard]] static juce::String oneLine (const juce::var& value);

    // Several lines with CR LF line endings and two-space indentation.
    [[nodiscard]] static juce::String lines (const juce::var& value);
};
