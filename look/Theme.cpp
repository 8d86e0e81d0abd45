/*
 * Holds the two palettes as function-local statics, built on the first call and returned by
 * reference. The values are matched to Theme's fields by position alone, so adding or moving a
 * field means changing both lists in the same order.
 */
#include "look/Theme.h"

const Theme& Theme::light()
{
    static const Theme theme {
        juce::Colour (0xFFFCF0ED), juce::Colour (0xFFF9DDD5), juce::Colour (0xFFE5C3BC),
        juce::Colour (0xFFFCF0ED), juce::Colour (0xFF2E201C), juce::Colour (0xFF4A2F29),
        juce::Colour (0xFFD9775F), juce::Colour (0xFF4A2F29), juce::Colour (0xFFFFFFFF),
        juce::Colour (0xFF4A2F29), juce::Colour (0xFFFCF0ED), juce::Colour (0xFFA8553F),
        juce::Colour (0xFFFFFFFF), juce::Colour (0xFFA39D9B), 0.32f, 0.36f
    };
    return theme;
}

const Theme& Theme::dark()
{
    // The last two numbers centre the bar in its column: 0.2 + 0.6 leaves 0.2 on the right.
    static const Theme theme {
        juce::Colour (0xFF222226), juce::Colour (0xFF2B2B30), juce::Colour (0xFF414148),
        juce::Colour (0xFF2B2B30), juce::Colour (0xFFCDC7BC), juce::Colour (0xFF8F897F),
        juce::Colour (0xFFF0A35E), juce::Colour (0xFFF0A35E), juce::Colour (0xFF222226),
        juce::Colour (0xFFCDC7BC), juce::Colour (0xFF2B2B30), juce::Colour (0xFFB9773C),
        juce::Colour (0xFF222226), juce::Colour (0xFF67635C), 0.2f, 0.6f
    };
    return theme;
}
