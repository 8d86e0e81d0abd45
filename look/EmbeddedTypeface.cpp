#include "look/EmbeddedTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

struct EmbeddedTypeface::Face
{
    FT_Face face = nullptr;
    // Font units of this face to JUCE's units, in which the design face's
    // ascent plus descent is 1; a fallback face is scaled to the design em.
    float scale = 0.0f;
};

namespace
{
struct OutlineSink
{
    juce::Path path;
    float scale;

    [[nodiscard]] float x (const FT_Vector* v) const { return scale * (float) v->x; }
    // FreeType's y grows upwards, JUCE's downwards from the baseline.
    [[nodiscard]] float y (const FT_Vector* v) const { return -scale * (float) v->y; }
};

int moveTo (const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    if (! sink.path.isEmpty())
        sink.path.closeSubPath();
    sink.path.startNewSubPath (sink.x (to), sink.y (to));
    return 0;
}

int lineTo (const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    sink.path.lineTo (sink.x (to), sink.y (to));
    return 0;
}

int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    sink.path.quadraticTo (sink.x (control), sink.y (control), sink.x (to), sink.y (to));
    return 0;
}

int cubicTo (const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    sink.path.cubicTo (sink.x (c1), sink.y (c1), sink.x (c2), sink.y (c2), sink.x (to), sink.y (to));
    return 0;
}

bool isControl (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}
} // namespace

EmbeddedTypeface::EmbeddedTypeface (const std::vector<FaceData>& data, const juce::String& family,
                                    const juce::String& style)
{
    FT_Library ft = nullptr;
    if (FT_Init_FreeType (&ft) != 0)
        return;
    library = ft;

    for (const auto& d : data)
    {
        FT_Face face = nullptr;
        if (d.data == nullptr
            || FT_New_Memory_Face (ft, static_cast<const FT_Byte*> (d.data), (FT_Long) d.size, 0, &face) != 0)
        {
            jassertfalse; // a face that was built in could not be read
            continue;
        }
        auto f = std::make_unique<Face>();
        f->face = face;
        faces.push_back (std::move (f));
    }

    if (faces.empty())
        return;

    const auto* design = faces.front()->face;
    const auto unitHeight = (float) (design->ascender - design->descender);
    const auto designEm = (float) design->units_per_EM;
    for (auto& f : faces)
        f->scale = designEm / (float) f->face->units_per_EM / unitHeight;

    emPerUnitHeight = designEm / unitHeight;
    setCharacteristics (family, style, (float) design->ascender / unitHeight, L' ');
}

EmbeddedTypeface::~EmbeddedTypeface()
{
    for (auto& f : faces)
        FT_Done_Face (f->face);
    if (library != nullptr)
        FT_Done_FreeType (static_cast<FT_Library> (library));
}

int EmbeddedTypeface::faceFor (juce::juce_wchar character) const
{
    for (size_t i = 0; i < faces.size(); ++i)
        if (FT_Get_Char_Index (faces[i]->face, (FT_ULong) character) != 0)
            return (int) i;
    return -1;
}

bool EmbeddedTypeface::covers (juce::juce_wchar character) const
{
    const juce::ScopedLock sl (lock);
    return faceFor (character) >= 0;
}

bool EmbeddedTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    const juce::ScopedLock sl (lock);
    if (faces.empty())
        return false;

    // Line breaks and other controls take no room and show nothing, whatever a
    // face maps them to.
    if (isControl (character))
    {
        addGlyph (character, {}, 0.0f);
        return true;
    }

    const auto index = faceFor (character);
    // Nothing has it: the missing-glyph box of the first fallback face, so the
    // gap is visible rather than silently empty.
    const auto& face = *faces[index >= 0 ? (size_t) index : juce::jmin ((size_t) 1, faces.size() - 1)];
    const auto glyph = index >= 0 ? FT_Get_Char_Index (face.face, (FT_ULong) character) : 0u;

    if (FT_Load_Glyph (face.face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
        || face.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        addGlyph (character, {}, 0.0f);
        return true;
    }

    OutlineSink sink { {}, face.scale };
    FT_Outline_Funcs funcs {};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (FT_Outline_Decompose (&face.face->glyph->outline, &funcs, &sink) != 0)
        sink.path.clear();
    if (! sink.path.isEmpty())
        sink.path.closeSubPath();

    addGlyph (character, sink.path, (float) face.face->glyph->metrics.horiAdvance * face.scale);

    if (index == 0 && FT_HAS_KERNING (face.face))
        addDesignKerning (character, glyph);
    return true;
}

void EmbeddedTypeface::addDesignKerning (juce::juce_wchar character, unsigned int glyphIndex)
{
    const auto& design = *faces.front();
    FT_UInt right = 0;
    for (auto code = FT_Get_First_Char (design.face, &right); right != 0; code = FT_Get_Next_Char (design.face, code, &right))
    {
        FT_Vector kerning {};
        if (FT_Get_Kerning (design.face, glyphIndex, right, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
            addKerningPair (character, (juce::juce_wchar) code, (float) kerning.x * design.scale);
    }
}
