#include "look/SrButton.h"

namespace
{
juce::Path svg (const char* data)
{
    return juce::Drawable::parseSVGPath (data);
}

juce::Path roundedBox (float x, float y, float w, float h, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (x, y, w, h, corner);
    return p;
}

juce::Path ellipse (float x, float y, float w, float h)
{
    juce::Path p;
    p.addEllipse (x, y, w, h);
    return p;
}

juce::Path joined (juce::Path a, const juce::Path& b)
{
    a.addPath (b);
    return a;
}

juce::Path bone()
{
    juce::Path p;
    p.startNewSubPath (3.2f, 8.8f);
    p.lineTo (8.8f, 3.2f);
    // two knobs at each end of the shaft
    for (auto [x, y] : { std::pair { 0.7f, 7.3f }, { 2.1f, 8.7f }, { 7.3f, 0.7f }, { 8.7f, 2.1f } })
        p.addEllipse (x, y, 2.6f, 2.6f);
    return p;
}
} // namespace

juce::Path iconPath (SrButton::Icon icon, bool& filled)
{
    using I = SrButton::Icon;
    filled = false;
    switch (icon)
    {
        case I::prev: return svg ("M7.5 2.5 4 6l3.5 3.5");
        case I::next: return svg ("M4.5 2.5 8 6 4.5 9.5");
        case I::dice: return roundedBox (1.5f, 1.5f, 9.0f, 9.0f, 2.0f);
        case I::play: filled = true; return svg ("M3 1.8v8.4L10 6z");
        case I::stop: filled = true; return roundedBox (2.5f, 2.5f, 7.0f, 7.0f, 1.0f);
        case I::moon: return svg ("M9.8 7.6A4.2 4.2 0 0 1 4.4 2.2a4.2 4.2 0 1 0 5.4 5.4z");
        case I::sun:
            return joined (svg ("M6 .8v1.3M6 9.9v1.3M.8 6h1.3M9.9 6h1.3M2.3 2.3l.9.9M8.8 8.8l.9.9M2.3 9.7l.9-.9M8.8 3.2l.9-.9"),
                           ellipse (3.8f, 3.8f, 4.4f, 4.4f));
        case I::locked: return joined (roundedBox (2.0f, 5.5f, 8.0f, 5.5f, 1.0f), svg ("M4 5.5V3.6a2 2 0 0 1 4 0v1.9"));
        case I::unlocked: return joined (roundedBox (2.0f, 5.5f, 8.0f, 5.5f, 1.0f), svg ("M4 5.5V3.6a2 2 0 0 1 3.9-.6"));
        case I::record: filled = true; return ellipse (2.5f, 2.5f, 7.0f, 7.0f);
        case I::bone: return bone();
        case I::reverse: return svg ("M10.5 6H2M5 3 2 6l3 3");
        case I::pitch: return svg ("M3.8 10.5V1.8M1.6 4l2.2-2.2L6 4M8.2 1.5v8.7M6 8l2.2 2.2 2.2-2.2");
        case I::musical: return joined (svg ("M7.6 8.6V1.5c.6 1.6 2.8 2 2.8 4"), ellipse (2.0f, 7.1f, 5.4f, 3.6f));
        case I::pan: return svg ("M1.5 6h9M3.8 3.7 1.5 6l2.3 2.3M8.2 3.7 10.5 6 8.2 8.3");
        case I::filter: return svg ("M1 3.8h4.6c1.8 0 2.4.9 3 2.6L10.8 10.5");
        case I::stutter: return svg ("M2 3.5v5M4.6 3.5v5M8.6 1.5v9");
        case I::volume: return svg ("M1.5 4.4h2.2L6.6 2v8L3.7 7.6H1.5zM8.6 4.2c.9 1 .9 2.6 0 3.6");
        case I::reverb: return svg ("M2 1.5v9M2 2.5c2.5.3 3.3 6.6 9 7.8");
        case I::delay: return svg ("M2 1.5v9M6 3.5v5M10 5v2");
        case I::drive:
            return svg ("M6 11c2.4 0 3.8-1.6 3.8-3.6 0-2.4-2-3.4-2.4-6.2C5.6 2.6 5 4 5.2 5.4 4.4 5 4 4.3 4 3.6 "
                        "2.8 4.8 2.2 6 2.2 7.4 2.2 9.4 3.6 11 6 11z");
        case I::none:
        default: break;
    }
    return {};
}
