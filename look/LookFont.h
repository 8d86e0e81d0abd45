#pragma once

#include <juce_graphics/juce_graphics.h>

// The one typeface of the plug-in and its letter-spaced captions. Every text the
// windows draw takes its font from here; nothing asks the system for a face by
// name. The full editor offers these as VantorikEditor::font, spacedWidth and
// drawSpaced. Message thread only.
//
// The fonts carry their typeface with them: change their size with
// withHeight / withPointHeight and underline with setUnderline, never with
// withStyle or boldened, which would drop the typeface and look it up by name.
class LookFont
{
public:
    // A condensed face by point height (em size): the design weight when bold is
    // off, the heavy one when it is on. A new value on every call.
    [[nodiscard]] static juce::Font font (float pointHeight, bool bold);

    // The width drawSpaced covers, from the first letter to the end of the last:
    // the letters' own widths plus one spacing between each two; 0 when empty.
    [[nodiscard]] static float spacedWidth (const juce::Font& font, const juce::String& text, float spacing);

    // Draws the text one letter at a time from x on the baseline and returns
    // where a following text would start (one spacing after the last letter).
    static float drawSpaced (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                             float x, float baseline, float spacing);

    // The width of one letter laid out alone, blanks included at full advance.
    [[nodiscard]] static float letterWidth (const juce::Font& font, juce::juce_wchar letter);

    // Whether the built-in faces have a real glyph for the letter.
    [[nodiscard]] static bool covers (juce::juce_wchar letter);
};
