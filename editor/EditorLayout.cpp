/*
 * Computes the bounds of the window's controls in design units, with plain numbers where a control
 * stands alone and chained ones where it must keep its distance from a neighbour. The view flag
 * changes only the loop display's width and the x of the CHAOS and MIX columns; the ideal width
 * passed in affects only the GROOVE button. The captions painted in EditorPaint.cpp repeat the
 * knob centres as plain numbers, so a knob moved here needs its caption moved there.
 */
#include "editor/EditorLayout.h"

#include "look/Layout.h"
#include "look/SrButton.h"

namespace EditorLayout
{
std::vector<Place> places (bool advanced, int grooveIdealWidth)
{
    using R = juce::Rectangle<int>;
    std::vector<Place> p;

    // The header row is chained from the theme button leftwards.
    const R dark { 782, 49, 26, 26 };
    const R random = dark.withX (dark.getX() - 42);
    const R next = random.withX (random.getX() - 34);
    const R prev = next.withX (next.getX() - 226);
    // Worked through, random lands at x 740, next at 706 and prev at 480, so the title gets 510 to
    // 702, four units clear of both arrows.
    const R title { prev.getRight() + 4, 40, next.getX() - prev.getRight() - 8, 44 };
    const R advancedButton { prev.getX() - 96, 49, 84, 26 };
    p.push_back ({ Slot::darkButton, dark });
    p.push_back ({ Slot::randomButton, random });
    p.push_back ({ Slot::nextButton, next });
    p.push_back ({ Slot::prevButton, prev });
    p.push_back ({ Slot::loopTitle, title });
    p.push_back ({ Slot::kindTag, { title.getCentreX() - 50, title.getBottom() - 2, 100, 16 } });
    p.push_back ({ Slot::advancedButton, advancedButton });
    p.push_back ({ Slot::updateButton, { advancedButton.getX() - 76, 49, 66, 26 } });
    p.push_back ({ Slot::aboutHotspot, { 36, 36, 268, 52 } });

    const R slab = Layout::slab;
    p.push_back ({ Slot::loopDisplay, advanced ? slab : slab.withWidth (768) });
    p.push_back ({ Slot::bonePile, Layout::pileRow });

    const Slot cuts[] { Slot::cut0, Slot::cut1, Slot::cut2, Slot::cut3 };
    // The step of 24 is one less than the height of 25, so adjoining buttons share an edge: 422 to
    // 447, then 446 to 471.
    for (int i = 0; i < 4; ++i)
        p.push_back ({ cuts[i], { 67, 422 + 24 * i, 66, 25 } });
    p.push_back ({ Slot::sensSlider, { 39, 424, 16, 93 } });

    // The knob row moves a little between the views so the captions centre.
    const int chaosX = advanced ? 222 : 226;
    const int mixX = advanced ? 530 : 526;
    p.push_back ({ Slot::chaosKnob, { chaosX, 432, 96, 96 } });
    p.push_back ({ Slot::chaosBox, { chaosX - 12, 538, 120, 24 } });
    p.push_back ({ Slot::swingKnob, { 376, 432, 96, 96 } });
    p.push_back ({ Slot::swingBox, { 364, 538, 120, 24 } });
    p.push_back ({ Slot::mixKnob, { mixX, 432, 96, 96 } });
    p.push_back ({ Slot::mixBox, { mixX - 12, 538, 120, 24 } });
    p.push_back ({ Slot::mixWithTag, { mixX - 12, 582, 120, 16 } });
    p.push_back ({ Slot::fillTag, { 621, 582, 220, 16 } });

    const int grooveWidth = grooveIdealWidth + 24;
    p.push_back ({ Slot::grooveButton, { 731 - grooveWidth / 2, 462, grooveWidth, 36 } });

    // TRIM over PITCH, centred on the slab's height in the column right of it.
    const R trim { 750, slab.getY() + (slab.getHeight() - 219) / 2, 24, 64 };
    // The 219 above is the whole column: 64 for the slider, 4 and 24 for its box, 111 down to the
    // end of the pitch box and 16 for the caption under that.
    const R trimBox { 716, trim.getBottom() + 4, 92, 24 };
    p.push_back ({ Slot::trimSlider, trim });
    p.push_back ({ Slot::trimBox, trimBox });
    p.push_back ({ Slot::pitchKnob, { 741, trimBox.getBottom() + 38, 43, 43 } });
    p.push_back ({ Slot::pitchBox, { 716, trimBox.getBottom() + 87, 92, 24 } });

    p.push_back ({ Slot::aboutPanel, { 0, 0, 848, 656 } });
    return p;
}

const std::vector<FxPlace>& fxGrid()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The drive button spans both columns: 25 + 24 = 49.
    static const std::vector<FxPlace> grid {
        { "pitch", { 155, 422, 25, 24 }, SrButton::topLeft },
        { "rev", { 179, 422, 25, 24 }, SrButton::topRight },
        { "pan", { 155, 445, 25, 24 }, SrButton::none },
        { "filter", { 179, 445, 25, 24 }, SrButton::none },
        { "stutter", { 155, 468, 25, 24 }, SrButton::none },
        { "volume", { 179, 468, 25, 24 }, SrButton::none },
        { "delay", { 155, 491, 25, 24 }, SrButton::none },
        { "reverb", { 179, 491, 25, 24 }, SrButton::none },
        { "drive", { 155, 514, 49, 24 }, SrButton::bottom },
    };
    return grid;
}
} // namespace EditorLayout
