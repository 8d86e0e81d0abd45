/*
 * Draws the About panel as one hand-painted card and answers clicks on it without any child
 * components. Two tables give the buttons and toggles in coordinates relative to the card's
 * corner; painting adds that corner to them, while hovering and clicking subtract it from the
 * mouse position. A click is turned into an Action, which opens a page or the problem report,
 * flips a setting or hides the panel. The toggles' state stays in the settings file and is read at
 * each paint, so the panel holds no copy that could go stale.
 */
#include "lite/LiteEditor.h"

#include "engine/Log.h"
#include "lite/LiteText.h"
#include "look/OsLogos.h"
#include "look/ThemeSetting.h"
#include "services/BuildSettings.h"
#include "services/LinkOpener.h"
#include "services/Report.h"
#include "services/SiteLinks.h"

namespace
{
// close also stands for every place that is neither button nor toggle, the card's blank parts
// included.
enum class Action
{
    donate,
    website,
    fullEdition,
    manual,
    report,
    tips,
    dark,
    close
};

struct Button
{
    Action action;
    juce::Rectangle<float> area; // relative to the card's corner
};

// In drawing order.
const std::array<Button, 5> buttons { {
    { Action::donate, { 20.0f, 168.0f, 280.0f, 28.0f } },
    { Action::website, { 20.0f, 202.0f, 280.0f, 28.0f } },
    { Action::fullEdition, { 20.0f, 236.0f, 280.0f, 28.0f } },
    { Action::manual, { 20.0f, 270.0f, 136.0f, 28.0f } },
    { Action::report, { 164.0f, 270.0f, 136.0f, 28.0f } },
} };

// box is the top left corner of the 12 by 12 tick box, and key is the setting that paint reads. A
// click does not use key: mouseUp has its own case for each toggle, so a new entry needs one there
// too.
struct Toggle
{
    Action action;
    const char* key;
    const char* label;
    juce::Point<float> box;
};

const std::array<Toggle, 2> toggles { {
    { Action::tips, "tips", "SHOW TIPS", { 36.0f, 314.0f } },
    { Action::dark, "dark", "DARK MODE", { 172.0f, 314.0f } },
} };

// A toggle answers a little above its box and to the end of its label.
juce::Rectangle<float> hitArea (const Toggle& t)
{
    // For tips this covers x 36 to 148 and y 310 to 330, centred on the box's middle at 320 and
    // clear of the dark toggle, which starts at 172.
    return { t.box.x, t.box.y - 4.0f, 112.0f, 20.0f };
}

juce::String labelOf (Action action)
{
    // Labels with characters beyond ASCII go through CharPointer_UTF8, because a juce::String made
    // from a plain char pointer expects ASCII. Toggles carry their own label and get an empty
    // string here.
    switch (action)
    {
        case Action::donate: return juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xa5 Donate \xc2\xb7 ")) + SiteLinks::donateShort();
        case Action::website: return SiteLinks::websiteShort();
        case Action::fullEdition: return juce::String (juce::CharPointer_UTF8 ("Get the full VANTORIK \xe2\x86\x92"));
        case Action::manual: return "Manual (PDF)";
        case Action::report: return "Report a problem";
        default: return {};
    }
}

// The action under p (relative to the card's corner): a button, a toggle or closing.
Action actionAt (juce::Point<float> p)
{
    // The gaps between buttons belong to none of them: (100, 199) lies between donate, which ends
    // at 196, and website, which starts at 202, so it closes the panel.
    for (const auto& b : buttons)
        if (b.area.contains (p))
            return b.action;
    for (const auto& t : toggles)
        if (hitArea (t).contains (p))
            return t.action;
    return Action::close;
}

void openPage (const char* line, const juce::String& address)
{
    // The log gets the fixed line, not the address.
    Log::write (juce::String ("Move: ") + line);
    (void) LinkOpener::openPage (address);
}
} // namespace

LiteEditor::About::About (LiteEditor& ownerToUse) : owner (&ownerToUse) {}

LiteEditor::About::~About() = default;

juce::Point<float> LiteEditor::About::cardCorner() const
{
    // 160 and 183 are half of the 320 by 366 card drawn in paint and must change with it. In a
    // panel of 440 by 440 the corner is (60, 37).
    return { (float) getWidth() / 2.0f - 160.0f, (float) getHeight() / 2.0f - 183.0f };
}

void LiteEditor::About::mouseMove (const juce::MouseEvent&)
{
    // No hover state is kept; paint works out the button under the mouse, so each move has to
    // repaint.
    repaint();
}

void LiteEditor::About::mouseExit (const juce::MouseEvent&)
{
    // Takes away the highlight of a button that the mouse left together with the panel.
    repaint();
}

void LiteEditor::About::paint (juce::Graphics& g)
{
    const auto& theme = palette();
    const auto corner = cardCorner();
    const float X = corner.x, Y = corner.y, centre = X + 160.0f;

    // The veil lets about an eighth of the window behind show through.
    g.fillAll (theme.background.withAlpha ((juce::uint8) 0xE0));
    const juce::Rectangle<float> card (X, Y, 320.0f, 366.0f);
    g.setColour (theme.background);
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (theme.line);
    g.drawRoundedRectangle (card, 12.0f, 1.0f);

    drawMark (g, { X + 132.0f, Y + 18.0f, 56.0f, 56.0f }, theme, -1.0f, 5);

    g.setColour (theme.text);
    litetext::drawCentred (g, LookFont::font (22.0f, true), "VANTORIK", centre, Y + 104.0f, 7.04f);
    g.setColour (theme.textDim);
    litetext::drawCentred (g, LookFont::font (10.0f, false), juce::String (juce::CharPointer_UTF8 ("LITE \xc2\xb7 ROLL THE BONES")),
                           centre, Y + 120.0f, 4.0f);
    g.setColour (theme.text);
    oslogos::drawLine (g, LookFont::font (12.5f, false),
                       "Version " + BuildSettings::version() + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")), centre,
                       Y + 140.0f);

    // The hover follows the real mouse, so it shows without a click.
    const auto mouse = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()) - corner;
    // The mouse has a position even when it is outside the panel or over another window, so that
    // position counts only while the panel is really under it.
    const bool under = isMouseOver (true);
    for (const auto& b : buttons)
    {
        const bool donate = b.action == Action::donate;
        const auto r = b.area + corner;
        if (under && b.area.contains (mouse))
        {
            g.setColour (theme.surface);
            g.fillRoundedRectangle (r, 7.0f);
        }
        g.setColour (donate ? theme.accent : theme.line);
        g.drawRoundedRectangle (r, 7.0f, 1.0f);
        g.setColour (donate ? theme.accent : theme.text);
        g.setFont (LookFont::font (12.5f, donate));
        g.drawText (labelOf (b.action), r, juce::Justification::centred, true);
    }

    const auto settings = ThemeSetting::file();
    for (const auto& t : toggles)
    {
        const auto box = t.box + corner;
        // A missing key means tips on and dark off. These defaults must match those used when a
        // click flips the setting, or the first click would seem to do nothing.
        if (settings->getBoolValue (t.key, t.action == Action::tips))
        {
            g.setColour (theme.text);
            g.fillRoundedRectangle (box.x, box.y, 12.0f, 12.0f, 3.0f);
            juce::Path tick;
            tick.startNewSubPath (box.x + 3.0f, box.y + 6.2f);
            tick.lineTo (box.x + 5.2f, box.y + 8.8f);
            tick.lineTo (box.x + 9.2f, box.y + 3.2f);
            g.setColour (theme.background);
            g.strokePath (tick, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
        else
        {
            g.setColour (theme.textDim);
            // The half-pixel inset keeps the one-pixel outline inside the same 12 by 12 square
            // that the filled box takes.
            g.drawRoundedRectangle (box.x + 0.5f, box.y + 0.5f, 11.0f, 11.0f, 3.0f, 1.0f);
        }
        const auto font = LookFont::font (11.0f, false);
        g.setColour (theme.textDim);
        LookFont::drawSpaced (g, font, t.label, box.x + 19.0f, litetext::baselineCentredOn (font, Y + 320.0f), 1.54f);
    }

    g.setColour (theme.textDim.withAlpha ((juce::uint8) 0xB2));
    litetext::drawCentred (g, LookFont::font (10.0f, false), "CLICK ANYWHERE TO CLOSE", centre, Y + 354.0f, 1.4f);
}

void LiteEditor::About::mouseUp (const juce::MouseEvent& e)
{
    // Acts on release, at the place where the mouse is let go, not where it was pressed.
    switch (actionAt (e.position - cardCorner()))
    {
        case Action::donate: openPage ("Donate opened", SiteLinks::donate()); break;
        case Action::website: openPage ("website opened", SiteLinks::website()); break;
        case Action::fullEdition: openPage ("full VANTORIK link opened", SiteLinks::fullEditionPage()); break;
        case Action::manual: openPage ("manual opened", SiteLinks::liteManual()); break;
        case Action::report:
            Report::open ("VANTORIK LITE", juce::AudioProcessor::getWrapperTypeDescription (owner->processor.wrapperType),
                          this, palette());
            break;
        case Action::tips:
        {
            const bool on = ! ThemeSetting::file()->getBoolValue ("tips", true);
            ThemeSetting::setShowTips (on);
            Log::write (on ? "Move: Show tips on" : "Move: Show tips off");
            // The editor reads the setting itself only when it is built, so the open window has to
            // be told the new delay.
            owner->applyTipDelay (on);
            repaint();
            break;
        }
        case Action::dark:
        {
            const bool dark = ! darkSetting();
            // Must come before colourValues and the repaints, since they get their colours from
            // palette(), which reads this setting again.
            ThemeSetting::setDark (dark);
            // The value box stores its colours and needs them set anew; the components below only
            // have to be painted again.
            owner->colourValues();
            Log::write (dark ? "Move: dark mode" : "Move: light mode");
            owner->repaint();
            owner->content.repaint();
            owner->stage.repaint();
            owner->mixKnob.repaint();
            break;
        }
        // Hides the panel without destroying it, so it can be shown again.
        case Action::close: setVisible (false); break;
    }
}
