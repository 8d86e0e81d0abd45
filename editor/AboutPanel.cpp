/*
 * Draws a card centred over a dimmed editor, with rows that open the website, the manual or a
 * problem report, and a check box that turns tips on and off. Positions are all worked out from
 * the card's top left corner, and painting and hit testing share the same row rectangles, so what
 * is drawn is what can be clicked. A click on the panel goes through the row lookup: a hit opens
 * that row, anything else hides the panel. The check box is a child component with its own mouse
 * handling, so toggling it leaves the panel open. Both read the theme through the editor pointer
 * at each paint.
 */
#include "editor/AboutPanel.h"

#include "editor/VantorikEditor.h"
#include "engine/Log.h"
#include "look/OsLogos.h"
#include "look/ThemeSetting.h"
#include "services/BuildSettings.h"
#include "services/LinkOpener.h"
#include "services/Report.h"
#include "services/SiteLinks.h"

namespace
{
// Offsets from the card's top left corner. The pitch exceeds the row height by 8, which leaves a
// gap between rows: row 0 spans 196 to 224 and row 1 starts at 232.
constexpr float rowLeft = 60.0f, rowTop = 196.0f, rowPitch = 36.0f, rowWidth = 280.0f, rowHeight = 28.0f;
constexpr float tipsTop = 346.0f, tipsHeight = 20.0f;
constexpr float captionSpacing = 1.54f;

// Measured in AboutPanel::resized() and drawn in TipsCheck::paint(). Both must use the same font,
// size and spacing, or the clickable width no longer fits the text.
const juce::String tipsLabel ("SHOW TIPS");

// Draws a spaced text centred on cx.
void drawCentred (juce::Graphics& g, const juce::Font& font, const juce::String& text, float spacing, float cx,
                  float baseline)
{
    VantorikEditor::drawSpaced (g, font, text, cx - VantorikEditor::spacedWidth (font, text, spacing) / 2.0f, baseline,
                                spacing);
}
} // namespace

//==============================================================================
TipsCheck::TipsCheck (VantorikEditor* owner) : editor (owner)
{
    setComponentID ("aboutTips");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setRepaintsOnMouseActivity (true);
}

TipsCheck::~TipsCheck() = default;

void TipsCheck::paint (juce::Graphics& g)
{
    const auto& theme = editor->theme();
    const bool on = editor->tipWindow.showTips;
    // Top of the 12-pixel box, centred in the height: a height of 20 gives 4.
    const float d = (float) getHeight() / 2.0f - 6.0f;

    g.setColour (on ? theme.text : theme.textDim);
    if (on)
    {
        g.fillRoundedRectangle ({ 1.0f, d, 12.0f, 12.0f }, 3.0f);
        juce::Path tick;
        tick.startNewSubPath (4.0f, d + 6.2f);
        tick.lineTo (6.2f, d + 8.8f);
        tick.lineTo (10.2f, d + 3.2f);
        // The tick takes the card's own colour, so it looks cut out of the filled box.
        g.setColour (theme.surface);
        g.strokePath (tick, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
        g.drawRoundedRectangle ({ 1.5f, d + 0.5f, 11.0f, 11.0f }, 3.0f, 1.0f);

    const auto font = VantorikEditor::font (11.0f, false);
    g.setColour (isMouseOver() ? theme.text : theme.textDim);
    // Half of ascent minus descent below the middle puts the letters level with the box.
    const float baseline = (float) getHeight() / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f;
    VantorikEditor::drawSpaced (g, font, tipsLabel, 20.0f, baseline, captionSpacing);
}

void TipsCheck::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the mouse has left it,
    // so dragging out cancels the click.
    if (! getLocalBounds().toFloat().contains (e.position))
        return;

    auto& tipWindow = editor->tipWindow;
    // Keeps the old state, because the flag flips on the next line while the log, the hiding and
    // the saved setting still depend on it.
    const bool wasOn = tipWindow.showTips;
    tipWindow.showTips = ! wasOn;
    Log::write (wasOn ? "Move: Show tips off" : "Move: Show tips on");

    // A tip that shows now goes at once, not when the mouse next moves.
    if (wasOn)
        tipWindow.hideTip();
    ThemeSetting::setShowTips (! wasOn);
    repaint();
}

//==============================================================================
AboutPanel::AboutPanel (VantorikEditor* owner) : editor (owner), tips (owner)
{
    setComponentID ("about");
    addAndMakeVisible (tips);
}

AboutPanel::~AboutPanel() = default;

juce::Point<float> AboutPanel::cardOrigin() const
{
    return { ((float) getWidth() - cardSize) / 2.0f, ((float) getHeight() - cardSize) / 2.0f };
}

juce::Rectangle<float> AboutPanel::rowArea (int row) const
{
    const auto o = cardOrigin();
    return { o.x + rowLeft, o.y + rowTop + rowPitch * (float) row, rowWidth, rowHeight };
}

// Returns -1 outside the rows, gaps included: a point 228 below the card's top lies between rows 0
// and 1, so a click there closes the panel.
int AboutPanel::rowAt (juce::Point<float> p) const
{
    for (int row = 0; row < rowCount; ++row)
        if (rowArea (row).contains (p))
            return row;
    return -1;
}

// Rows are numbered from 0 up to rowCount, and each needs a case both here and in openRow().
juce::String AboutPanel::rowLabel (int row)
{
    switch (row)
    {
        case website: return SiteLinks::websiteShort();
        case manual: return "Manual (PDF)";
        case report: return "Report a problem";
        default: return {};
    }
}

juce::String AboutPanel::formatName() const
{
    return juce::AudioProcessor::getWrapperTypeDescription (editor->proc.wrapperType);
}

void AboutPanel::resized()
{
    const auto o = cardOrigin();
    const float cx = o.x + cardSize / 2.0f;
    // The 20 is where TipsCheck::paint() starts the text, to the right of the box, and the 4 is
    // slack for rounding. A text 80.4 wide gives 100 + 4 = 104.
    const int b = juce::roundToInt (VantorikEditor::spacedWidth (VantorikEditor::font (11.0f, false), tipsLabel,
                                                                 captionSpacing)
                                    + 20.0f)
                  + 4;
    tips.setBounds (juce::roundToInt (cx - (float) b / 2.0f), juce::roundToInt (o.y + tipsTop), b, (int) tipsHeight);
}

void AboutPanel::paint (juce::Graphics& g)
{
    const auto& theme = editor->theme();
    const auto o = cardOrigin();
    const float cx = o.x + cardSize / 2.0f;

    // An alpha of 0xE0 is about 88 %, so the editor still shows faintly behind the card.
    g.fillAll (theme.background.withAlpha ((juce::uint8) 0xE0));

    g.setColour (theme.surface);
    g.fillRoundedRectangle ({ o.x, o.y, cardSize, cardSize }, 10.0f);
    g.setColour (theme.line);
    // Inset by half a pixel so that the one-pixel outline falls inside the card's edge instead of
    // straddling it.
    g.drawRoundedRectangle ({ o.x + 0.5f, o.y + 0.5f, cardSize - 1.0f, cardSize - 1.0f }, 10.0f, 1.0f);

    editor->drawMark (g, cx - 22.0f, o.y + 26.0f, 44.0f);

    g.setColour (theme.text);
    drawCentred (g, VantorikEditor::font (24.0f, false), "VANTORIK", 10.08f, cx, o.y + 104.0f);
    g.setColour (theme.textDim);
    drawCentred (g, VantorikEditor::font (11.0f, false), "Roll the bones", 3.08f, cx, o.y + 126.0f);

    g.setColour (theme.text);
    oslogos::drawLine (g, VantorikEditor::font (12.0f, false),
                       "Version " + BuildSettings::version() + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")), cx,
                       o.y + 158.0f);

    // The hovered row is not stored anywhere: it is found afresh at each paint from the current
    // mouse position. That position is reported even when the mouse is elsewhere, hence the
    // separate check that it is over the panel or its child.
    const auto mouse = getMouseXYRelative().toFloat();
    const bool mouseHere = isMouseOver (true);
    const auto rowFont = VantorikEditor::font (12.5f, false);
    for (int row = 0; row < rowCount; ++row)
    {
        const auto area = rowArea (row);
        if (mouseHere && area.contains (mouse.roundToInt().toFloat()))
        {
            g.setColour (theme.buttonFace);
            g.fillRoundedRectangle (area, 7.0f);
        }
        g.setColour (theme.line);
        g.drawRoundedRectangle (area, 7.0f, 1.0f);
        g.setColour (theme.text);
        g.setFont (rowFont);
        g.drawText (rowLabel (row), area, juce::Justification::centred, true);
    }

    g.setColour (theme.textDim.withAlpha ((juce::uint8) 0xCC));
    drawCentred (g, VantorikEditor::font (11.0f, false), "Click anywhere to close", captionSpacing, cx, o.y + 378.0f);
}

void AboutPanel::mouseMove (const juce::MouseEvent&)
{
    // Moves the highlight, since paint() looks up the mouse itself.
    repaint();
}

void AboutPanel::mouseUp (const juce::MouseEvent& e)
{
    // The point of release decides, wherever on the panel the press began.
    const int row = rowAt (e.position);
    // Hidden, not deleted, so the same panel can be shown again.
    if (row < 0)
        setVisible (false);
    else
        openRow (row);
}

void AboutPanel::openRow (int row)
{
    switch (row)
    {
        case website:
            // Written before the page is requested, so the log records the click and not whether
            // the page came up.
            Log::write ("Move: website opened");
            (void) LinkOpener::openPage (SiteLinks::website());
            break;
        case manual:
            Log::write ("Move: manual opened");
            (void) LinkOpener::openPage (SiteLinks::manual());
            break;
        case report:
            // The card hides this panel and covers the window.
            Report::open ("VANTORIK", formatName(), this, editor->theme());
            break;
        default: break;
    }
}
