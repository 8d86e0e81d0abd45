/*
 * Paints a button from its public fields and runs its press flash. A flash stamps the clock and
 * starts the timer, whose ticks only repaint; the paint works out the level from the elapsed time,
 * so late ticks cost smoothness but not length. That level is read once per paint and handed on to
 * the icon, so face and icon agree. The public fields are plain values: changing one shows at the
 * next repaint, which the caller has to ask for.
 */
#include "look/SrButton.h"

#include "look/LookFont.h"

namespace
{
constexpr float cornerSize = 6.0f;

// A fraction as an alpha byte: 0 at or below 0, 255 at or above 1.
juce::uint8 alphaOf (float fraction)
{
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (fraction * 255.0f));
}

juce::Path facePath (int corners, float w, float h)
{
    using C = SrButton::Corners;
    // Corners::none matches none of these four tests, which leaves every corner square.
    const bool tl = corners == C::all || corners == C::left || corners == C::top || corners == C::topLeft;
    const bool tr = corners == C::all || corners == C::right || corners == C::top || corners == C::topRight;
    const bool bl = corners == C::all || corners == C::left || corners == C::bottom || corners == C::bottomLeft;
    const bool br = corners == C::all || corners == C::right || corners == C::bottom || corners == C::bottomRight;
    juce::Path p;
    // Callers pass the size less 1; with the half-unit offset a 1-unit outline then ends exactly
    // at the button's edges.
    p.addRoundedRectangle (0.5f, 0.5f, w, h, cornerSize, cornerSize, tl, tr, bl, br);
    return p;
}

// Pip centres of the die in the icon's 12-unit box; any face outside 1..6
// shows three.
std::vector<juce::Point<float>> pips (int face)
{
    const float a = 3.9f, b = 8.1f, c = 6.0f;
    switch (face)
    {
        case 1: return { { c, c } };
        case 2: return { { a, a }, { b, b } };
        case 4: return { { a, a }, { b, a }, { a, b }, { b, b } };
        case 5: return { { a, a }, { b, a }, { c, c }, { a, b }, { b, b } };
        case 6: return { { a, a }, { b, a }, { a, c }, { b, c }, { a, b }, { b, b } };
        default: return { { 4.2f, 4.2f }, { 7.8f, 7.8f }, { c, c } };
    }
}
} // namespace

SrButton::SrButton (LookOwner& ownerToUse, const juce::String& text, Icon iconToUse)
    : juce::Button (text),
      icon (iconToUse),
      owner (ownerToUse),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    setButtonText (text);
}

SrButton::~SrButton()
{
    stopTimer();
}

// Falls in a straight line with time: 180 ms after the press it is 0.6, at 270 ms 0.4. A negative
// start means no flash, so a replaced clock must not return negative times.
float SrButton::flashLevel() const
{
    if (flashStart < 0.0)
        return 0.0f;
    return 1.0f - (float) juce::jlimit (0.0, 1.0, (clock() - flashStart) / flashMs);
}

void SrButton::flash()
{
    flashStart = clock();
    if (icon == Icon::dice)
    {
        auto& random = juce::Random::getSystemRandom();
        int face = dieFace;
        // Rolls again until the number differs from the stored one. A stored 0 takes the first
        // roll.
        while (face == dieFace)
            face = 1 + random.nextInt (6);
        dieFace = face;
    }
    startTimer (16);
    repaint();
}

void SrButton::timerCallback()
{
    if (clock() - flashStart > flashMs)
    {
        // Cleared before the repaint below, so the last paint of a flash shows the button at rest.
        flashStart = -1.0;
        stopTimer();
    }
    repaint();
}

// Must follow the paint's own sums. At text height 11 the spacing is 1.54: a plain caption 40 wide
// gives 54. With a label of that width the result is 102, and the painted block of icon, gap and
// caption takes 61.54 of it, about 20 free on each side.
int SrButton::idealWidth() const
{
    if (icon != Icon::none && label.isEmpty())
        return 26;

    const auto font = LookFont::font (textHeight, false);
    const float s = 0.14f * textHeight;
    const auto caption = (label.isNotEmpty() ? label : getButtonText()).toUpperCase();
    const float w = LookFont::spacedWidth (font, caption, s);
    if (label.isNotEmpty())
        return juce::roundToInt (w + s + 60.0f);
    return juce::jmax (38, juce::roundToInt (w + s + 12.0f));
}

void SrButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& theme = owner.theme();
    const float k = flashLevel();
    // A disabled button never shows as on, and everything fades to 40 %.
    const bool enabled = isEnabled();
    const bool on = getToggleState() && enabled;
    // Opens a layer that has to be closed at the end of this method; an early return in between
    // would leave it open.
    if (! enabled)
        g.beginTransparencyLayer (0.4f);

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const float w = juce::jmax (width - 1.0f, 0.0f);
    const float h = juce::jmax (height - 1.0f, 0.0f);
    const auto face = facePath (cornerStyle, w, h);

    const auto faceColour = accentStyle ? (isOver() ? theme.accent.brighter (0.12f) : theme.accent)
                                        : (on ? theme.buttonOn : theme.buttonFace);
    g.setColour (faceColour);
    g.fillPath (face);
    g.setColour (accentStyle || on ? faceColour : theme.line);
    g.strokePath (face, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (progress >= 0.0f)
    {
        // For a button 101 wide at half progress, p is 50: the tint covers 0.5 to 50.5 and the
        // white marker 49.5 to 51.5, centred on the tint's edge. The clip keeps both inside the
        // rounded corners and ends with this block.
        const float p = juce::jlimit (0.0f, 1.0f, progress) * w;
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (face);
        g.setColour ((on ? theme.textOnButton : theme.text).withAlpha ((juce::uint8) 0x47));
        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, p, h));
        g.setColour (juce::Colours::white);
        g.fillRect (juce::Rectangle<float> (p - 0.5f, 0.5f, 2.0f, h));
    }

    if (k > 0.0f)
    {
        // The die spins instead of washing its face.
        if (icon != Icon::dice)
        {
            g.setColour (theme.accent.withAlpha (alphaOf (k * 0.85f)));
            g.fillPath (face);
        }
        if (accentStyle)
        {
            g.setColour (theme.accent.withAlpha (alphaOf (k * 0.6f)));
            // The ring starts 1 unit further in and moves out to the face's edge as it fades.
            g.drawRoundedRectangle (0.5f + k, 0.5f + k, juce::jmax (w - 2.0f * k, 0.0f), juce::jmax (h - 2.0f * k, 0.0f),
                                    cornerSize, 1.5f);
        }
    }

    // White ink for the first 270 ms of a flash.
    const auto ink = accentStyle || k > 0.4f ? juce::Colours::white : (on ? theme.textOnButton : theme.textDim);
    const auto font = LookFont::font (textHeight, false);
    const float s = 0.14f * textHeight;
    // Centres the span from ascent to descent: height 26, ascent 10 and descent 3 give 16.5, so
    // the text reaches from 6.5 to 19.5.
    const float baseline = (height + font.getAscent() - font.getDescent()) / 2.0f;

    if (icon != Icon::none)
    {
        paintIcon (g, theme, on, k, ink, font, s, baseline);
    }
    else
    {
        const auto caption = getButtonText().toUpperCase();
        const float captionWidth = LookFont::spacedWidth (font, caption, s);
        g.setColour (ink);
        // The spacing after the last letter counts as part of the block, as it does in idealWidth.
        LookFont::drawSpaced (g, font, caption, (width - (captionWidth + s)) / 2.0f, baseline, s);
        if (badge)
        {
            g.setColour (theme.accent);
            g.fillEllipse (width - 9.0f, 4.0f, 5.0f, 5.0f);
        }
    }

    if (! enabled)
        g.endTransparencyLayer();
}

void SrButton::paintIcon (juce::Graphics& g, const Theme& theme, bool on, float k, juce::Colour ink,
                          const juce::Font& font, float s, float baseline)
{
    bool filled = false;
    const auto path = iconPath (icon, filled);
    const auto caption = label.toUpperCase();
    const float captionBlock = label.isNotEmpty() ? LookFont::spacedWidth (font, caption, s) + s + 6.0f : 0.0f;
    const float size = label.isNotEmpty() ? 14.0f : 12.0f;
    const float scale = size / 12.0f;
    const float x0 = ((float) getWidth() - (captionBlock + size)) / 2.0f;
    const float y0 = ((float) getHeight() - size) / 2.0f;

    // Scale first, then move: the other way round the offset would be scaled too and the icon
    // would leave its place.
    auto transform = juce::AffineTransform::scale (scale).translated (x0, y0);
    if (icon == Icon::dice && k > 0.0f)
    {
        // One full turn to go at the press, largest half-way through.
        const float cx = x0 + 6.0f * scale, cy = y0 + 6.0f * scale;
        const float grow = 1.0f + 0.25f * std::sin (juce::MathConstants<float>::pi * k);
        // The angle goes with the square of k, so the turn is fast at first and slows to rest
        // upright: at k = 0.5 a quarter turn is left and the die is 1.25 times its size. Both
        // steps pivot on the icon's centre.
        transform = transform.rotated (juce::MathConstants<float>::twoPi * k * k, cx, cy).scaled (grow, grow, cx, cy);
    }

    g.setColour (icon == Icon::record && ! on ? theme.accent : ink);
    // The transform acts on the path before it is stroked, so the line width needs the scale
    // itself: 1.75 for a 14-unit icon.
    if (filled)
        g.fillPath (path, transform);
    else
        g.strokePath (path, juce::PathStrokeType (1.5f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      transform);

    g.setColour (ink);
    if (icon == Icon::dice)
    {
        // The spin moves the pips but does not enlarge them.
        const float d = 1.8f * scale;
        for (auto pip : pips (dieFace))
        {
            const auto c = pip.transformedBy (transform);
            g.fillEllipse (c.x - d / 2.0f, c.y - d / 2.0f, d, d);
        }
    }

    if (label.isNotEmpty())
        LookFont::drawSpaced (g, font, caption, x0 + size + 6.0f, baseline, s);
}
