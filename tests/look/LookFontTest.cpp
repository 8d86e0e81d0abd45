/*
 * Checks the fonts LookFont hands out: their size, which characters they can show, and the
 * letter-spaced measuring and drawing built on them. FontFile reads the design face's metrics
 * straight from disk, so the expected heights do not come from the code under test. advance()
 * gives the width of a single letter, and the spacing tests add up these widths to predict what
 * spacedWidth and drawSpaced return. Where letters really land is checked through the ink columns
 * of an image.
 */
#include "look/LookFont.h"

#include "Probe.h"

#include <gtest/gtest.h>

namespace
{
// Reads a big-endian 16-bit field of a TrueType table, straight from the file.
struct FontFile
{
    juce::MemoryBlock data;

    explicit FontFile (const juce::File& file) { file.loadFileAsData (data); }

    [[nodiscard]] int u16 (size_t at) const
    {
        // Unsigned bytes keep a high byte from turning negative before the shift: 0x03 0xE8 gives
        // 3 * 256 + 232 = 1000.
        auto* b = static_cast<const juce::uint8*> (data.getData());
        return (b[at] << 8) | b[at + 1];
    }
    // The cast to 16 bits restores the sign: 0xFF38 is 65336 as u16 and -200 here.
    [[nodiscard]] int s16 (size_t at) const { return (int) (juce::int16) u16 (at); }
    // Walks the table directory: a 12-byte header, with the table count at byte 4, then 16-byte
    // records that start with the tag and hold the table's file offset at byte 8. Zero means not
    // found; no table can start there, as the header does.
    [[nodiscard]] size_t table (const char* tag) const
    {
        auto* b = static_cast<const char*> (data.getData());
        const int count = u16 (4);
        for (int i = 0; i < count; ++i)
        {
            const size_t record = 12 + 16 * (size_t) i;
            if (std::memcmp (b + record, tag, 4) == 0)
                return ((size_t) u16 (record + 8) << 16) | (size_t) u16 (record + 10);
        }
        return 0;
    }
};

// Advance of one letter, from the font's own metrics.
float advance (const juce::Font& font, juce::juce_wchar c)
{
    return font.getStringWidthFloat (juce::String::charToString (c));
}

// Every text the look draws itself, and the signs the windows put in theirs.
const char* const drawnTexts[] = {
    "OK", "Cancel", "0",
    "\xe2\x86\x92",                 // → in "Get the full VANTORIK →"
    "\xe2\x96\xb8", "\xe2\x96\xbe", // ▸ ▾ of "What is sent"
    "\xe2\xa4\x93",                 // ⤓ of "⤓ DRAG WAV"
    "\xe2\x99\xa5",                 // ♥ of "♥ Donate"
    "\xc2\xb7",                     // · between parts of tips
    "\xe2\x80\xa6",                 // … of "Sending…"
    "\xc3\x97",                     // × of "× speed"
};
} // namespace

TEST (LookFont, PointHeightIsTheEmOfRobotoCondensed)
{
    FontFile file (juce::File ("/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Medium.ttf"));
    const auto head = file.table ("head"), hhea = file.table ("hhea");
    ASSERT_GT (head, 0u);
    ASSERT_GT (hhea, 0u);
    // Units per em, the scale for the other metrics in the file.
    const float em = (float) file.u16 (head + 18);
    // The descender is negative below the baseline, hence the minus signs further down. With an em
    // of 1000, an ascender of 900 and a descender of -200, a 20 point font would be 20 * 1100 /
    // 1000 = 22 high.
    const float ascender = (float) file.s16 (hhea + 4), descender = (float) file.s16 (hhea + 6);

    // Both weights are held to the metrics of the one Medium file, so switching to bold must not
    // move a baseline.
    for (bool bold : { false, true })
    {
        const auto font = LookFont::font (20.0f, bold);
        EXPECT_EQ (font.getTypefaceName(), "Roboto Condensed");
        EXPECT_EQ (font.isBold(), bold);
        EXPECT_NEAR (font.getHeight(), 20.0f * (ascender - descender) / em, 0.01f);
        EXPECT_NEAR (font.getAscent(), 20.0f * ascender / em, 0.01f);
        EXPECT_NEAR (font.getDescent(), -20.0f * descender / em, 0.01f);
    }
}

TEST (LookFont, EveryDrawnCharacterHasAVisibleOutline)
{
    juce::String texts;
    // fromUTF8 is needed because a plain juce::String takes its char pointer as ASCII.
    for (auto* t : drawnTexts)
        texts << juce::String::fromUTF8 (t);
    // Printable ASCII without the blank, which has no outline and would fail below.
    for (juce::juce_wchar c = 0x21; c < 0x7F; ++c)
        texts << juce::String::charToString (c);

    for (bool bold : { false, true })
    {
        const auto font = LookFont::font (14.0f, bold);
        // getAndAdvance does the stepping, one whole character at a time, however many bytes it
        // takes.
        for (auto p = texts.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            // The hex code names the character in a failure message even where the sign itself
            // cannot be shown.
            const auto name = juce::String::toHexString ((int) c) + (bold ? " bold" : "");
            EXPECT_TRUE (LookFont::covers (c)) << name;
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            font.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
            ASSERT_EQ (glyphs.size(), 1) << name;
            juce::Path outline;
            EXPECT_TRUE (font.getTypefacePtr()->getOutlineForGlyph (glyphs[0], outline)) << name;
            EXPECT_FALSE (outline.isEmpty()) << name;
            // For one glyph there are two offsets, its start and its end, so the second is the
            // advance.
            EXPECT_GT (offsets[1], 0.0f) << name;
        }
    }
}

TEST (LookFont, MissingSignsComeInAtTheDesignSize)
{
    // A fallback letter is scaled to the same em as the design face: the arrow
    // is about as wide as a capital, not a different size of type.
    const auto font = LookFont::font (20.0f, false);
    EXPECT_GT (advance (font, 0x2192), 0.5f * advance (font, 'M'));
    EXPECT_LT (advance (font, 0x2192), 2.5f * advance (font, 'M'));
    // Line breaks take no room.
    EXPECT_FLOAT_EQ (advance (font, '\n'), 0.0f);
}

// The width of n letters is the sum of their advances plus n - 1 gaps: nothing for an empty text,
// no gap for one letter, three gaps for the four characters of "AV A".
TEST (LookFont, SpacedWidth)
{
    const auto font = LookFont::font (11.0f, false);
    const float s = 1.54f;
    EXPECT_FLOAT_EQ (LookFont::spacedWidth (font, "", s), 0.0f);
    EXPECT_NEAR (LookFont::spacedWidth (font, "A", s), advance (font, 'A'), 1e-4f);
    EXPECT_NEAR (LookFont::spacedWidth (font, juce::String::fromUTF8 ("\xe2\x86\x92"), s), advance (font, 0x2192), 1e-4f)
        << "a multi-byte letter is one letter";
    // Letters never kern against each other; a blank counts at full width.
    EXPECT_NEAR (LookFont::spacedWidth (font, "AV A", s),
                 advance (font, 'A') * 2 + advance (font, 'V') + advance (font, ' ') + 3 * s, 1e-3f);
    EXPECT_NEAR (LookFont::spacedWidth (font, "MIX", 0.0f), advance (font, 'M') + advance (font, 'I') + advance (font, 'X'),
                 1e-3f);
}

TEST (LookFont, DrawSpacedReturnsWhereTheNextTextStarts)
{
    const auto font = LookFont::font (20.0f, false);
    const float s = 3.0f;
    auto image = look_test::canvas (200, 40);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);

    EXPECT_FLOAT_EQ (LookFont::drawSpaced (g, font, "", 10.5f, 30.0f, s), 10.5f);
    // Has to come before the calls below, which draw on the same image.
    EXPECT_TRUE (look_test::inkColumns (image).isEmpty()) << "empty text draws nothing";

    EXPECT_NEAR (LookFont::drawSpaced (g, font, "H", 10.0f, 30.0f, s), 10.0f + advance (font, 'H') + s, 1e-4f);
    const auto text = juce::String::fromUTF8 ("A\xe2\x86\x92 B");
    // Unlike spacedWidth, the returned position includes a gap after the last letter: four
    // characters move it by their advances plus 4 * 3 = 12.
    EXPECT_NEAR (LookFont::drawSpaced (g, font, text, 50.0f, 30.0f, s), 50.0f + LookFont::spacedWidth (font, text, s) + s, 1e-3f);
}

TEST (LookFont, AnArrowIsDrawnOnceInsideItsOwnWidth)
{
    const auto font = LookFont::font (30.0f, false);
    const auto arrow = juce::String::fromUTF8 ("\xe2\x86\x92");
    ASSERT_EQ (arrow.length(), 1);
    auto image = look_test::canvas (100, 50);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        LookFont::drawSpaced (g, font, arrow, 20.0f, 35.0f, 5.0f);
    }
    const auto ink = look_test::inkColumns (image);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getStart(), 20);
    // The range's end is exclusive, and one more column is allowed for the soft edge. A second
    // arrow, or a glyph for each of the three bytes, would reach past this.
    EXPECT_LE (ink.getEnd(), 20 + (int) std::ceil (advance (font, 0x2192)) + 1);
    EXPECT_GT (ink.getLength(), (int) (0.5f * advance (font, 0x2192))) << "one arrow spans most of its width";
}

TEST (LookFont, EveryCallIsANewFontOfTheRequestedSize)
{
    const auto a = LookFont::font (11.0f, false);
    const auto b = LookFont::font (19.0f, true);
    EXPECT_NE (a.getTypefacePtr(), b.getTypefacePtr());
    // Size is no part of the face: 11 and 13.5 share a typeface, while regular and bold differ.
    EXPECT_EQ (a.getTypefacePtr(), LookFont::font (13.5f, false).getTypefacePtr()) << "one face per weight";
    EXPECT_NEAR (b.getHeight() / a.getHeight(), 19.0f / 11.0f, 1e-4f);
}
