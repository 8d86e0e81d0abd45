#include "tests/lite/LiteFixture.h"

// Pictures of the window for a person to look at, in the build folder.
TEST_F (LiteTest, ScreenshotsAtThreeSizesInBothPalettes)
{
    auto& editor = open();
    withLoop();
    processor->setPlain ("chaos", 30.0f);
    for (const bool dark : { false, true })
    {
        ThemeSetting::setDark (dark);
        for (const int side : { 330, 440, 880 })
        {
            editor.setBoundsConstrained ({ 0, 0, side, side });
            ASSERT_EQ (editor.getWidth(), side);
            editor.timerCallback();
            const auto image = lite_test::snapshot (editor);
            // The background of the palette fills the corner under the name.
            const auto& theme = dark ? Theme::dark() : Theme::light();
            EXPECT_TRUE (lite_test::near (image.getPixelAt (2, side / 2), theme.background));
            lite_test::writePng (image, juce::String ("lite-") + (dark ? "dark-" : "light-") + juce::String (side) + ".png");
        }
    }
}
