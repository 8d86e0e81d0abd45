/*
 * Paints the editor's own surface: the header at full strength, then the body captions, then the
 * bypass caption on top. The body reads parameter values from the processor and some positions
 * from the child components. It also relies on what the timer has stored, such as lastBypassed and
 * patternText, so a change there shows once the poll has stored it and asked for a repaint.
 */
#include "editor/VantorikEditor.h"

#include "editor/CentredCaps.h"
#include "editor/LogoMark.h"
#include "editor/PollRules.h"

// The window paints only what no child draws: the header with the logo mark,
// the captions under the knobs, the CUT name and pattern caption of the
// ADVANCED view, the SENS value and the bypass caption. Everything is drawn
// in design units through the content's transform.

namespace
{
// An id without a value gives 0. The relaxed load is enough because one number is read and no
// other data depends on its order.
float plainValue (const VantorikProcessor& proc, const char* id)
{
    const auto* value = proc.raw (id);
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

// The word mark, the maker credit after it and the tagline under both, which
// is spaced out to end where the credit ends.
void paintHeader (const VantorikEditor& editor, juce::Graphics& g, const Theme& theme)
{
    const auto f22 = VantorikEditor::font (22.0f, false);
    const auto f10 = VantorikEditor::font (10.0f, false);
    const auto f11 = VantorikEditor::font (11.0f, false);
    // The two lines and the 4-unit gap form one block centred in the band from 40 to 84; the mark
    // is centred on the same block, 17 being half its size.
    const float blockHeight = f22.getHeight() + 4.0f + f11.getHeight();
    const float top = 40.0f + (44.0f - blockHeight) / 2.0f;

    editor.drawMark (g, 40.0f, top + blockHeight / 2.0f - 17.0f, 34.0f);

    constexpr float markSpacing = 9.24f;
    const float baseline = top + f22.getAscent();
    g.setColour (theme.text);
    VantorikEditor::drawSpaced (g, f22, "VANTORIK", 88.0f, baseline, markSpacing);

    const juce::String credit ("by quenmarro");
    const float creditX = 88.0f + VantorikEditor::spacedWidth (f22, "VANTORIK", markSpacing) + markSpacing + 4.0f;
    g.setColour (theme.textDim);
    VantorikEditor::drawSpaced (g, f10, credit, creditX, baseline, 0.4f);
    const float end = creditX + VantorikEditor::spacedWidth (f10, credit, 0.4f);

    const juce::String tagline ("ROLL THE BONES");
    // The tagline has 14 characters and so 13 gaps to share the spare width: with the credit
    // ending at 348 and the unspaced text 130 wide, each gets (348 - 88 - 130) / 13 = 10.
    const float spacing = (end - 88.0f - VantorikEditor::spacedWidth (f11, tagline, 0.0f)) / (float) (tagline.length() - 1);
    VantorikEditor::drawSpaced (g, f11, tagline, 88.0f, top + f22.getHeight() + 4.0f + f11.getAscent(), spacing);
}

void paintBody (const VantorikEditor& editor, juce::Graphics& g, const Theme& theme)
{
    const auto& proc = editor.proc;
    const bool advanced = editor.showsAdvanced();
    const int cut = pollrules::roundHalfEven (plainValue (proc, "cut"));

    if (advanced)
    {
        g.setColour (theme.text);
        g.setFont (VantorikEditor::font (19.0f, true));
        g.drawText (Params::cutLong[(size_t) juce::jlimit (0, 3, cut)], juce::Rectangle<float> (0.0f, 538.0f, 200.0f, 24.0f),
                    juce::Justification::centred, true);
        g.drawText (editor.patternText, juce::Rectangle<float> (631.0f, 538.0f, 200.0f, 24.0f),
                    juce::Justification::centred, true);
    }

    g.setColour (theme.textDim);
    if (advanced)
    {
        drawCentredCaps (g, "Cut", 100.0f, 564.0f, 14.0f);
        drawCentredCaps (g, juce::String ("Swing ") + (cut >= 2 ? "1/8" : "1/16"), 424.0f, 564.0f, 14.0f);
        drawCentredCaps (g, "Pattern", 731.0f, 564.0f, 14.0f);
        drawCentredCaps (g, "Pitch", 762.0f, (float) editor.pitchBox.getBottom() + 2.0f, 14.0f);
        drawCentredCaps (g, "Trim", 762.0f, (float) editor.trimBox.getBottom() + 2.0f, 14.0f);
    }
    // The centres follow the layout's knobs: CHAOS is at 222 + 48 = 270 in the ADVANCED view and
    // at 226 + 48 = 274 in the simple one.
    drawCentredCaps (g, "Chaos", advanced ? 270.0f : 274.0f, 564.0f, 14.0f);
    drawCentredCaps (g, "Mix", advanced ? 578.0f : 574.0f, 564.0f, 14.0f);

    if (advanced)
    {
        // SENS only matters when CUT cuts at every hit.
        g.setColour (theme.textDim.withMultipliedAlpha (cut == 0 ? 1.0f : 0.35f));
        const float top = (float) editor.sensSlider.getBottom() + 4.0f;
        drawCentredCaps (g, pollrules::percentText (plainValue (proc, "sens")), 47.0f, top, 14.0f);
        drawCentredCaps (g, "Sens", 47.0f, top + 14.0f, 14.0f);

        g.setColour (theme.text);
        // A thin line centred on y 480, the middle of both the effect grid (422 to 538) and the
        // CHAOS knob, from the grid's right edge at 204 to the knob.
        g.fillRect (juce::Rectangle<float> (204.0f, 479.5f, 20.0f, 1.0f));
    }
}
} // namespace

void VantorikEditor::paint (juce::Graphics& g)
{
    const auto& colours = theme();
    // Filled before the transform is added, so the background covers the whole window at whatever
    // scale the content has.
    g.fillAll (colours.background);
    g.addTransform (contentTransform);

    paintHeader (*this, g, colours);

    // The layer fades the body as one picture. It must be closed before the bypass caption is
    // drawn, or that would fade too.
    if (lastBypassed)
        g.beginTransparencyLayer (pollrules::bypassedAlpha);

    paintBody (*this, g, colours);

    if (lastBypassed)
    {
        g.endTransparencyLayer();
        g.setColour (colours.accent);
        drawCentredCaps (g, "Bypassed", 424.0f, 602.0f, 14.0f);
    }
}

void VantorikEditor::drawMark (juce::Graphics& g, float x, float y, float size) const
{
    drawLogoMark (g, theme(), x, y, size);
}
