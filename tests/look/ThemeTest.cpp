/*
 * Pins down the colours and bar sizes of both palettes, two shared layout rectangles, and how the
 * theme settings behave on disk. The settings tests run with HOME pointing at a temporary folder,
 * so they read and write a real file without touching the user's own. They write through
 * ThemeSetting or straight to the file, then read back through ThemeSetting::file() or the shared
 * options.
 */
#include "engine/SettingsFile.h"
#include "look/Layout.h"
#include "look/Theme.h"
#include "look/ThemeSetting.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// One row ties a colour's name to a pointer to the Theme member, so a single loop can read the
// same member from either palette.
struct Swatch
{
    const char* name;
    juce::Colour Theme::*member;
    juce::uint32 light;
    juce::uint32 dark;
};

// The two palettes, written out by hand from the design.
const Swatch swatches[] = {
    { "background", &Theme::background, 0xFFFCF0ED, 0xFF222226 },
    { "surface", &Theme::surface, 0xFFF9DDD5, 0xFF2B2B30 },
    { "line", &Theme::line, 0xFFE5C3BC, 0xFF414148 },
    { "buttonFace", &Theme::buttonFace, 0xFFFCF0ED, 0xFF2B2B30 },
    { "text", &Theme::text, 0xFF2E201C, 0xFFCDC7BC },
    { "textDim", &Theme::textDim, 0xFF4A2F29, 0xFF8F897F },
    { "accent", &Theme::accent, 0xFFD9775F, 0xFFF0A35E },
    { "buttonOn", &Theme::buttonOn, 0xFF4A2F29, 0xFFF0A35E },
    { "textOnButton", &Theme::textOnButton, 0xFFFFFFFF, 0xFF222226 },
    { "wave", &Theme::wave, 0xFF4A2F29, 0xFFCDC7BC },
    { "knobBody", &Theme::knobBody, 0xFFFCF0ED, 0xFF2B2B30 },
    { "lockedStep", &Theme::lockedStep, 0xFFA8553F, 0xFFB9773C },
    { "textOnLocked", &Theme::textOnLocked, 0xFFFFFFFF, 0xFF222226 },
    { "skippedStep", &Theme::skippedStep, 0xFFA39D9B, 0xFF67635C },
};

// The path is spelled out instead of being taken from settingsFileOptions, so a change there shows
// up as a failure. JUCE finds the home folder through HOME, so the answer follows whatever SetUp
// has put there.
juce::File expectedSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Quenmarro/VANTORIK.settings");
}

// CTest runs the cases side by side in separate processes, so each one gets a
// home of its own and the settings files cannot meet.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old value has to be read before setenv replaces it, since TearDown has nothing else
        // to restore from.
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        home = std::make_unique<testing_support::TempFolder> (
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv ("HOME", home->folder().getFullPathName().toRawUTF8(), 1);
        // A file left over from elsewhere would make the tests for defaults meaningless, so the
        // case stops here if one exists.
        ASSERT_FALSE (expectedSettingsFile().exists());
    }

    void TearDown() override
    {
        // HOME goes back first and the folder is released after, so the variable does not point at
        // a folder that is already gone.
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.reset();
    }

private:
    juce::String previousHome;
    std::unique_ptr<testing_support::TempFolder> home;
};
} // namespace

TEST (Theme, EveryColourOfBothPalettes)
{
    for (const auto& s : swatches)
    {
        EXPECT_EQ ((Theme::light().*s.member).getARGB(), s.light) << s.name;
        EXPECT_EQ ((Theme::dark().*s.member).getARGB(), s.dark) << s.name;
    }
    // In both palettes twice the offset plus the width makes 1 (0.32 + 0.36 + 0.32 and 0.2 + 0.6 +
    // 0.2), so the space left over is split evenly.
    EXPECT_FLOAT_EQ (Theme::light().barOffset, 0.32f);
    EXPECT_FLOAT_EQ (Theme::light().barWidth, 0.36f);
    EXPECT_FLOAT_EQ (Theme::dark().barOffset, 0.2f);
    EXPECT_FLOAT_EQ (Theme::dark().barWidth, 0.6f);
}

TEST (Theme, EachPaletteIsOneObject)
{
    // Addresses are compared, not colours: repeated calls must hand out the same object.
    EXPECT_EQ (&Theme::light(), &Theme::light());
    EXPECT_EQ (&Theme::dark(), &Theme::dark());
    EXPECT_NE (&Theme::light(), &Theme::dark());
}

TEST (Theme, SharedLayoutRectangles)
{
    // The slab ends at y = 116 + 236 = 352, so the pile row at 362 starts 10 below it, with the
    // same left edge at 40.
    EXPECT_EQ (Layout::slab, juce::Rectangle<int> (40, 116, 672, 236));
    EXPECT_EQ (Layout::pileRow, juce::Rectangle<int> (40, 362, 768, 32));
}

TEST_F (SettingsFileTest, ThemeAndLoopFilesOpenTheOneFileInTheConfigFolder)
{
    EXPECT_EQ (settingsFileOptions().getDefaultFile(), expectedSettingsFile());
    EXPECT_EQ (ThemeSetting::file()->getFile(), expectedSettingsFile());

    // What the loop files write through the shared options the theme setting reads.
    {
        juce::PropertiesFile loops (settingsFileOptions());
        loops.setValue ("lastFolder", "/some/folder");
        // The key has to be on disk before setDark runs. The setter must then carry over a key
        // that is not its own.
        ASSERT_TRUE (loops.saveIfNeeded());
    }
    ThemeSetting::setDark (true);
    EXPECT_EQ (ThemeSetting::file()->getValue ("lastFolder"), "/some/folder");
    EXPECT_TRUE (juce::PropertiesFile (settingsFileOptions()).getBoolValue ("dark", false));
}

TEST_F (SettingsFileTest, NoFileGivesTheDefaults)
{
    auto settings = ThemeSetting::file();
    // The second argument is what comes back when a key is missing, so these lines show that an
    // absent file opens without trouble and holds none of the keys.
    EXPECT_FALSE (settings->getBoolValue ("dark", false));
    EXPECT_TRUE (settings->getBoolValue ("tips", true));
    EXPECT_DOUBLE_EQ (settings->getDoubleValue ("scale", 1.0), 1.0);
    EXPECT_FALSE (expectedSettingsFile().exists()) << "reading must not create the file";
}

TEST_F (SettingsFileTest, BrokenFileGivesTheDefaults)
{
    // The second content is well-formed XML with dark set to 1 under a foreign root tag, so it
    // would turn dark on if the root were not checked.
    for (const char* content : { "<<< not xml at all", "<?xml version=\"1.0\"?><OTHER><VALUE name=\"dark\" val=\"1\"/></OTHER>",
                                 "", "\x01\x02\x03\xff" })
    {
        // A fresh home need not have the config folder yet. On later rounds the folder exists and
        // createDirectory still reports success.
        ASSERT_TRUE (expectedSettingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (expectedSettingsFile().replaceWithText (content));
        auto settings = ThemeSetting::file();
        EXPECT_FALSE (settings->getBoolValue ("dark", false)) << content;
        EXPECT_TRUE (settings->getBoolValue ("tips", true)) << content;
        EXPECT_DOUBLE_EQ (settings->getDoubleValue ("scale", 1.0), 1.0) << content;
    }
}

TEST_F (SettingsFileTest, SettersAreOnDiskAtOnce)
{
    ThemeSetting::setDark (true);
    EXPECT_TRUE (ThemeSetting::file()->getBoolValue ("dark", false));
    ThemeSetting::setShowTips (false);
    // The fallback is the opposite of the expected value, so a key that never reached the file
    // fails the check. The same holds for the last two lines of this test.
    EXPECT_FALSE (ThemeSetting::file()->getBoolValue ("tips", true));
    EXPECT_TRUE (ThemeSetting::file()->getBoolValue ("dark", false)) << "a setter keeps the other keys";

    ThemeSetting::setDark (false);
    ThemeSetting::setShowTips (true);
    auto settings = ThemeSetting::file();
    EXPECT_FALSE (settings->getBoolValue ("dark", true));
    EXPECT_TRUE (settings->getBoolValue ("tips", false));
}

TEST_F (SettingsFileTest, SetterOverBrokenFileWritesAGoodOne)
{
    ASSERT_TRUE (expectedSettingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (expectedSettingsFile().replaceWithText ("<<< broken"));
    // The setter cannot merge with unreadable content, so it has to replace it with a file that
    // reads back properly.
    ThemeSetting::setDark (true);
    EXPECT_TRUE (ThemeSetting::file()->getBoolValue ("dark", false));
}
