#pragma once

#include "look/LookOwner.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace look_test
{
// Stands in for the window: only says which palette is shown.
struct Owner : LookOwner
{
    bool dark = false;
    bool showsDark() const override { return dark; }
};

// Paints a component into a fresh image over an opaque background, scaled up so
// probes land well inside shapes rather than on their soft edges.
inline juce::Image render (juce::Component& c, float scale = 1.0f, juce::Colour background = juce::Colours::black)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

// A blank canvas for looks that are asked to draw directly.
inline juce::Image canvas (int w, int h, juce::Colour background = juce::Colours::black)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (background);
    return image;
}

// Columns of the image that hold any ink brighter than the black background.
inline juce::Range<int> inkColumns (const juce::Image& image)
{
    int first = image.getWidth(), last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.2f)
            {
                first = juce::jmin (first, x);
                last = juce::jmax (last, x);
            }
    return last < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

// The pixel at design point (x, y) of an image rendered at the given scale.
inline juce::Colour at (const juce::Image& image, float x, float y, float scale = 1.0f)
{
    return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
}

// Same colour within a small tolerance per channel, for colours that come out
// of blending (8-bit rounding differs by one or two steps).
inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    auto d = [] (int a, int b) { return std::abs (a - b); };
    if (d (actual.getRed(), expected.getRed()) <= tolerance && d (actual.getGreen(), expected.getGreen()) <= tolerance
        && d (actual.getBlue(), expected.getBlue()) <= tolerance
        && d (actual.getAlpha(), expected.getAlpha()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not "
                                         << expected.toDisplayString (true);
}

// The colour an opaque background shows with a translucent colour laid over it.
inline juce::Colour over (juce::Colour background, juce::Colour colour, juce::uint8 alpha)
{
    return background.overlaidWith (colour.withAlpha (alpha));
}

// A plain left click released at (x, y) of the component, handed to it directly.
inline void release (juce::Component& c, float x, float y)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (source, { x, y }, {}, juce::MouseInputSource::defaultPressure,
                              juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                              juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now,
                              { x, y }, now, 1, false);
    c.mouseUp (e);
}

// Where screenshots for a person go: the build folder, never the sources.
inline juce::File screenshotFolder()
{
    auto folder = juce::File (VANTORIK_TEST_BINARY_DIR).getChildFile ("look-screenshots");
    folder.createDirectory();
    return folder;
}

inline void writePng (const juce::Image& image, const juce::String& name)
{
    auto file = screenshotFolder().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (png.writeImageToStream (image, out));
}
} // namespace look_test
