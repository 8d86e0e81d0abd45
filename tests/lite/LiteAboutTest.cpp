/*
 * Drives the LITE window's about panel with synthetic clicks and checks what each one opens, flips
 * or hides. Each test calls shown() before its first clickCard(), because that builds the editor
 * and brings up the panel. Outcomes are read back from the test's log, the settings file, the stub
 * opener and the components themselves.
 */
#include "services/SiteLinks.h"
#include "tests/lite/LiteFixture.h"
#include "tests/services/StubOpener.h"

namespace
{
class LiteAbout : public LiteTest
{
protected:
    // Clicks at (x, y) relative to the card's corner.
    void clickCard (float x, float y)
    {
        // Needs an open editor. The corner is read anew for each click, so the tests' coordinates
        // hold wherever the card sits.
        auto& about = editor->about;
        const auto corner = about.cardCorner();
        lite_test::click (about, corner.x + x, corner.y + y);
    }

    // Each call replaces the fixture's editor, so a reference from an earlier call dangles.
    LiteEditor::About& shown()
    {
        auto& e = open();
        lite_test::click (e.nameButton, 40, 14);
        return e.about;
    }
};
} // namespace

TEST_F (LiteAbout, LinksLogOpenTheirPagesAndLeaveThePanelOpen)
{
    StubOpener opener;
    auto& about = shown();
    struct Case
    {
        float x, y;
        const char* line;
        juce::String address;
    };
    const Case cases[] = {
        { 30, 180, "Move: Donate opened", SiteLinks::donate() },
        { 290, 210, "Move: website opened", SiteLinks::website() },
        { 150, 250, "Move: full VANTORIK link opened", SiteLinks::fullEditionPage() },
        { 100, 280, "Move: manual opened", SiteLinks::liteManual() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        // The record expected below holds one call, so the previous case's must go first.
        opener.clear();
        clickCard (c.x, c.y);
        EXPECT_TRUE (logged (c.line));
        EXPECT_EQ (opener.calls(), "1\n[" + c.address + "]\n");
        EXPECT_TRUE (about.isVisible());
    }
    EXPECT_TRUE (SiteLinks::fullEditionPage().endsWith ("/vantorik/"));
    EXPECT_TRUE (SiteLinks::liteManual().endsWith ("/manuals/VANTORIK-LITE-Manual.pdf"));
}

TEST_F (LiteAbout, ClicksBesideTheControlsCloseIt)
{
    auto& about = shown();
    // The title, the card's corner, outside the card, just right of the donate
    // button, the gap between manual and report, under the toggles.
    for (auto [x, y] : { std::pair { 160.0f, 100.0f }, { 10.0f, 10.0f }, { -30.0f, 180.0f }, { 300.0f, 180.0f },
                         { 160.0f, 284.0f }, { 160.0f, 345.0f } })
    {
        SCOPED_TRACE (juce::String (x) + "," + juce::String (y));
        // A click that closed the panel left it hidden for the next point.
        about.setVisible (true);
        clickCard (x, y);
        EXPECT_FALSE (about.isVisible());
    }
}

TEST_F (LiteAbout, TogglesFlipTheSettingsAndTheWindowFollows)
{
    auto& about = shown();
    clickCard (40, 320);
    // The fallback is the opposite of the expected value, so a missing key fails too.
    EXPECT_FALSE (ThemeSetting::file()->getBoolValue ("tips", true));
    EXPECT_TRUE (logged ("Move: Show tips off"));
    clickCard (140, 312);
    EXPECT_TRUE (ThemeSetting::file()->getBoolValue ("tips", false));
    EXPECT_TRUE (logged ("Move: Show tips on"));

    clickCard (180, 320);
    EXPECT_TRUE (LiteEditor::darkSetting());
    EXPECT_TRUE (logged ("Move: dark mode"));
    EXPECT_EQ (editor->mixBox.findColour (juce::Label::textColourId), Theme::dark().text);
    // Every part paints in the new palette at once, and the next window reads it too.
    const auto image = lite_test::snapshot (*editor);
    EXPECT_TRUE (lite_test::near (image.getPixelAt (2, 2), Theme::dark().background));
    clickCard (180, 320);
    EXPECT_FALSE (LiteEditor::darkSetting());
    EXPECT_TRUE (logged ("Move: light mode"));
    EXPECT_TRUE (about.isVisible());
}

TEST_F (LiteAbout, ReportAProblemHidesThePanelAndOpensTheCardForLite)
{
    auto& about = shown();
    // At this height x 160 is the gap that merely closes the panel; x 200 meets the report
    // control.
    clickCard (200, 284);
    EXPECT_FALSE (about.isVisible());
    juce::Component* card = nullptr;
    for (auto* c : editor->content.getChildren())
        if (c->getComponentID().endsWith ("Card"))
            card = c;
    ASSERT_NE (card, nullptr);
    EXPECT_TRUE (card->isVisible());
    EXPECT_TRUE (logged ("Move: Report a problem opened"));
    // The card is never dimmed by the bypass.
    processor->setPlain ("bypass", 1.0f);
    // Ticked by hand, as no messages are pumped here. The stage at 0.42 shows that dimming took
    // place, which gives the card's full alpha its meaning.
    editor->timerCallback();
    EXPECT_FLOAT_EQ (card->getAlpha(), 1.0f);
    EXPECT_NEAR (editor->stage.getAlpha(), 0.42f, 0.005f);
}
