#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A typeface built from font files held in memory: the first face gives the
// design, its metrics and its kerning; every letter it lacks is taken, letter by
// letter, from the first of the other faces that has it, scaled to the same em.
// JUCE 7 on Linux has no glyph fallback of its own that does not ask the system
// for a font by name, so this is how every text shows every character.
// A letter no face has is drawn as the first fallback face's missing-glyph box.
//
// Glyphs load lazily as JUCE lays text out; the FreeType faces are guarded by a
// lock, the glyph table is JUCE's and follows its rule (message thread).
class EmbeddedTypeface final : public juce::CustomTypeface
{
public:
    struct FaceData
    {
        const void* data;
        size_t size;
    };

    // The data must outlive the typeface (it is used in place).
    EmbeddedTypeface (const std::vector<FaceData>& faces, const juce::String& family, const juce::String& style);
    ~EmbeddedTypeface() override;

    // JUCE's point height is the em size of the design face.
    [[nodiscard]] float getHeightToPointsFactor() const override { return emPerUnitHeight; }

    // True when one of the faces has a real glyph for the character.
    [[nodiscard]] bool covers (juce::juce_wchar character) const;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Face;
    std::vector<std::unique_ptr<Face>> faces;
    void* library = nullptr; // FT_Library, kept opaque so FreeType stays out of the header
    float emPerUnitHeight = 1.0f;
    juce::CriticalSection lock;

    [[nodiscard]] int faceFor (juce::juce_wchar character) const;
    void addDesignKerning (juce::juce_wchar character, unsigned int glyphIndex);

    JUCE_DECLARE_NON_COPYABLE (EmbeddedTypeface)
};
