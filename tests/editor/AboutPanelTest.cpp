/*
 * Drives the About panel inside an editor window and checks its layout and what its rows and tips
 * box do. AboutRig brings the panel up over the editor; the tests send it releases and then
 * compare visibility, the log, the settings file and the calls the stub opener recorded. Opening a
 * link involves a service worker, so the routing test waits for the workers before its rig goes.
 */
#include "MenuRig.h"

#include "look/MessageLoop.h"
#include "look/Probe.h"
#include "look/ThemeSetting.h"
#include "services/ServiceThreads.h"
#include "services/SiteLinks.h"
#include "services/StubOpener.h"

using namespace editor_test;

namespace
{
// The point is in the component's own coordinates, as the offsets passed for the tips box show.
void click (juce::Component& c, juce::Point<float> p)
{
    look_test::release (c, p.x, p.y);
}

struct AboutRig : MenuRig
{
    AboutRig()
    {
        panel().setVisible (true);
        // Brought to the front without taking the keyboard focus.
        panel().toFront (false);
    }

    AboutPanel& panel() { return editor().aboutPanel; }
    juce::Point<float> card() { return panel().cardOrigin(); }

    StubOpener stub;
};
} // namespace

TEST (AboutPanel, CardAndRowsSitInTheMiddleOfTheWindow)
{
    AboutRig rig;
    EXPECT_EQ (rig.panel().getBounds(), juce::Rectangle<int> (0, 0, 848, 656));
    EXPECT_EQ (rig.card(), juce::Point<float> (224.0f, 128.0f));
    // Relative to the card's corner this row starts at (60, 196), since 284 - 224 = 60 and 324 -
    // 128 = 196. Row 2 lies 72 lower, so rows repeat every 36 units and leave a gap of 8 between
    // them.
    EXPECT_EQ (rig.panel().rowArea (0), juce::Rectangle<float> (284.0f, 324.0f, 280.0f, 28.0f));
    EXPECT_EQ (rig.panel().rowArea (2), juce::Rectangle<float> (284.0f, 396.0f, 280.0f, 28.0f));
    EXPECT_EQ (AboutPanel::rowLabel (0), SiteLinks::websiteShort());
    EXPECT_EQ (rig.panel().tips.getY(), 128 + 346);
    EXPECT_NEAR (rig.panel().tips.getBounds().getCentreX(), 424, 1);
}

// Where a release lands, what opens and whether the panel stays.
TEST (AboutPanel, ClickRouting)
{
    // The points probe the edges of row 0, which covers x 60 to 340 and y 196 to 224 in card
    // units. Its left and top edges belong to it, while 340 is already outside. y 228 falls in the
    // gap before row 1 starts at 232.
    const struct
    {
        float x, y; // relative to the card's corner
        const char* opened;
        const char* logged;
        bool staysOpen;
    } cases[] = {
        { 200.0f, 210.0f, "website", "Move: website opened", true },
        { 60.0f, 196.0f, "website", "Move: website opened", true },
        { 339.0f, 223.0f, "website", "Move: website opened", true },
        { 200.0f, 246.0f, "manual", "Move: manual opened", true },
        { 200.0f, 228.0f, "", "", false }, // between two rows
        { 340.0f, 210.0f, "", "", false }, // just right of a row
        { 200.0f, 100.0f, "", "", false }, // on the title
        { -40.0f, 10.0f, "", "", false },  // outside the card
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        AboutRig rig;
        click (rig.panel(), rig.card() + juce::Point<float> (c.x, c.y));
        EXPECT_EQ (rig.panel().isVisible(), c.staysOpen);

        const juce::String opened (c.opened);
        if (opened.isEmpty())
        {
            EXPECT_FALSE (rig.stub.calls (200).isNotEmpty());
            continue;
        }
        const auto address = opened == "website" ? SiteLinks::website() : SiteLinks::manual();
        EXPECT_EQ (rig.stub.calls(), "1\n[" + address + "]\n");
        EXPECT_TRUE (rig.log().contains (c.logged));
        // The worker must have ended before this case's rig and stub are destroyed, and must not
        // run on into the next case.
        EXPECT_TRUE (ServiceThreads::waitUntilIdle (5000));
    }
}

TEST (AboutPanel, ReportRowHidesThePanelUnderTheReportCard)
{
    AboutRig rig;
    click (rig.panel(), rig.panel().rowArea (AboutPanel::report).getCentre());
    EXPECT_FALSE (rig.panel().isVisible());
    auto* card = rig.editor().content.findChildWithID ("reportCard");
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE (card, nullptr);
    EXPECT_TRUE (card->isVisible());
    EXPECT_EQ (card->getBounds(), rig.editor().content.getLocalBounds());
}

TEST (AboutPanel, ReportNamesTheHostFormat)
{
    for (const auto& [type, name] : { std::pair { juce::AudioProcessor::wrapperType_LV2, "LV2" },
                                      std::pair { juce::AudioProcessor::wrapperType_VST3, "VST3" },
                                      std::pair { juce::AudioProcessor::wrapperType_Standalone, "Standalone" } })
    {
        // The processor's constructor picks up this type, so it is set just before and put back to
        // undefined right after; otherwise processors made later would inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        VantorikProcessor processor (false);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        VantorikEditor editor (processor);
        EXPECT_EQ (editor.aboutPanel.formatName(), name);
    }
}

TEST (AboutPanel, ShowTipsSwitchesTheTipsAndTheSetting)
{
    AboutRig rig;
    auto& tips = rig.panel().tips;
    ASSERT_TRUE (rig.editor().tipWindow.showTips);

    click (tips, { 5.0f, 10.0f });
    EXPECT_FALSE (rig.editor().tipWindow.showTips);
    // The default given is the opposite of the expected value, so a setting that was never written
    // fails the check.
    EXPECT_FALSE (ThemeSetting::file()->getBoolValue ("tips", true));
    EXPECT_TRUE (rig.log().contains ("Move: Show tips off"));
    EXPECT_TRUE (rig.panel().isVisible());

    // The next window opens with tips off.
    rig.rig.close();
    auto& reopened = rig.rig.open();
    EXPECT_FALSE (reopened.tipWindow.showTips);

    // The earlier tips reference belongs to the closed window, so the box is reached through the
    // new editor.
    click (reopened.aboutPanel.tips, { 5.0f, 10.0f });
    EXPECT_TRUE (reopened.tipWindow.showTips);
    EXPECT_TRUE (ThemeSetting::file()->getBoolValue ("tips", false));
    EXPECT_TRUE (rig.log().contains ("Move: Show tips on"));

    // A release outside the box (the press was dragged off) changes nothing.
    click (reopened.aboutPanel.tips, { -3.0f, 10.0f });
    EXPECT_TRUE (reopened.tipWindow.showTips);
}
