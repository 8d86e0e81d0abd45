/*
 * Checks the question card that is laid over a window's content and calls back with an answer.
 * Card::ask adds the card as the front child of the host component; Return or the main button
 * answers, while Escape, Cancel or a click beside the panel dismisses it without calling back.
 * Either way the card is hidden at once and deleted on a later turn of the message loop, so tests
 * can still inspect it until runPendingMessages. Card::closeAll and the end of the host component
 * delete cards immediately. Layout tests compute their expected positions from the measured height
 * of the message.
 */
#include "look/Card.h"
#include "look/LookFont.h"

#include "MessageLoop.h"
#include "Probe.h"

#include <gtest/gtest.h>

using look_test::at;
using look_test::near;
using look_test::over;
using look_test::release;
using look_test::runPendingMessages;

namespace
{
const juce::String someMessage = "Load the loop anyway? The pattern you have starred stays on the pile.";

// The window's content area that cards are laid over.
struct Host
{
    // Held by pointer so that a test can destroy the content early, while the Host and its answers
    // live on.
    std::unique_ptr<juce::Component> content = std::make_unique<juce::Component>();
    juce::StringArray answers;

    Host() { content->setSize (848, 656); }
    ~Host()
    {
        // The callbacks given to ask capture this Host, so its cards have to go before it does.
        // Content is null when a test has already destroyed it.
        if (content != nullptr)
            Card::closeAll (*content);
        // Runs deletions still queued by answered cards now, so that they do not spill into the
        // next test.
        runPendingMessages();
    }

    void ask (const juce::String& okText, bool withText = false, const juce::String& initial = {})
    {
        Card::ask (*content, Theme::light(), "Replace preset?", someMessage, okText,
                   [this] (const juce::String& text) { answers.add (text); }, withText, initial, "Name");
    }

    // Finds the first match in child order, which is the older card when two are open, and an
    // answered card that is hidden but not yet deleted still counts.
    [[nodiscard]] juce::Component* card() const { return content->findChildWithID ("questionCard"); }

    [[nodiscard]] int cards() const
    {
        int n = 0;
        for (auto* c : content->getChildren())
            n += c->getComponentID() == "questionCard" ? 1 : 0;
        return n;
    }

    // Collects the card's direct children of type T, hidden ones included, and gives an empty
    // vector when there is no card.
    template <typename T>
    [[nodiscard]] std::vector<T*> children() const
    {
        std::vector<T*> found;
        if (auto* c = card())
            for (auto* child : c->getChildren())
                if (auto* t = dynamic_cast<T*> (child))
                    found.push_back (t);
        return found;
    }

    [[nodiscard]] juce::TextButton* button (const juce::String& text) const
    {
        for (auto* b : children<juce::TextButton>())
            if (b->getButtonText() == text)
                return b;
        return nullptr;
    }

    // A field that is found may still be hidden, so tests that care about it also ask isVisible.
    [[nodiscard]] juce::TextEditor* field() const
    {
        auto fields = children<juce::TextEditor>();
        return fields.empty() ? nullptr : fields.front();
    }
};

// The message's height as the card lays it out: font 13.5, wrapped at 376.
float messageHeight (const juce::String& message)
{
    juce::AttributedString text;
    text.setText (message);
    text.setFont (LookFont::font (13.5f, false));
    text.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    // 376 is the panel's 420 less a margin of 22 on either side. A different width would wrap the
    // message differently and shift the expected positions below.
    layout.createLayout (text, 376.0f);
    return layout.getHeight();
}

} // namespace

TEST (Card, PanelHeight)
{
    // The panel adds 122 to the message's height, and the text field another 48: 300 + 122 + 48 =
    // 470.
    EXPECT_FLOAT_EQ (Card::panelHeight (300.0f, false), 422.0f);
    EXPECT_FLOAT_EQ (Card::panelHeight (300.0f, true), 470.0f);
}

TEST (Card, CoversTheHostWithThePanelInTheMiddle)
{
    for (bool withText : { false, true })
    {
        Host host;
        host.ask ("Replace", withText, "Old name");
        auto* card = host.card();
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (card->getBounds(), host.content->getLocalBounds());
        EXPECT_EQ (host.content->getChildren().getLast(), card) << "front-most";
        EXPECT_TRUE (card->isVisible());

        const float h = Card::panelHeight (messageHeight (someMessage), withText);
        const int left = (848 - 420) / 2;
        const int top = juce::roundToInt ((656.0f - h) / 2.0f);
        // The buttons start 50 above the panel's bottom and are 30 high, which leaves 20 below
        // them. The top is rounded first and the height added afterwards; rounding in another
        // order could be a pixel out.
        const int y = juce::roundToInt ((float) top + h) - 50;
        auto* ok = host.button ("Replace");
        auto* cancel = host.button ("Cancel");
        ASSERT_NE (ok, nullptr);
        ASSERT_NE (cancel, nullptr);
        EXPECT_EQ (ok->getComponentID(), "main");
        // The main button ends at 288 + 110 = 398, which is 22 short of the panel's 420, and
        // Cancel ends 8 before it begins.
        EXPECT_EQ (ok->getBounds(), juce::Rectangle<int> (left + 288, y, 110, 30));
        EXPECT_EQ (cancel->getBounds(), juce::Rectangle<int> (left + 184, y, 96, 30));
        // A missing field and a hidden one both count as no field.
        ASSERT_EQ (host.field() != nullptr && host.field()->isVisible(), withText);
        if (withText)
        {
            EXPECT_EQ (host.field()->getBounds(),
                       juce::Rectangle<int> (left + 22, top + juce::roundToInt (messageHeight (someMessage)) + 64, 376, 34));
            EXPECT_EQ (host.field()->getHighlightedRegion(), juce::Range<int> (0, 8)) << "initial text selected";
        }
    }
}

TEST (Card, EmptyOkTextGivesALoneOk)
{
    Host host;
    host.ask ("");
    auto buttons = host.children<juce::TextButton>();
    std::vector<juce::TextButton*> shown;
    // Hidden buttons remain among the card's children, so they are filtered out before counting.
    for (auto* b : buttons)
        if (b->isVisible())
            shown.push_back (b);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0]->getButtonText(), "OK");
    EXPECT_EQ (shown[0]->getComponentID(), "main");

    shown[0]->onClick();
    EXPECT_EQ (host.answers, juce::StringArray (""));
}

TEST (Card, KeysAnswerOnlyWithoutModifiers)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    // Outside macOS JUCE gives commandModifier the same value as ctrlModifier, so there the last
    // round repeats the second.
    for (int mod : { ModifierKeys::shiftModifier, ModifierKeys::ctrlModifier, ModifierKeys::altModifier,
                     ModifierKeys::commandModifier })
    {
        Host host;
        host.ask ("Trash");
        for (int key : { KeyPress::returnKey, KeyPress::escapeKey })
            EXPECT_FALSE (host.card()->keyPressed (KeyPress (key, ModifierKeys (mod), 0))) << mod;
        EXPECT_TRUE (host.card()->isVisible());
        // Returning false leaves the key unused, and JUCE then offers it to the parent component.
        EXPECT_FALSE (host.card()->keyPressed (KeyPress ('a', {}, 'a'))) << "other keys pass on";
        EXPECT_TRUE (host.answers.isEmpty());
    }

    Host confirm;
    confirm.ask ("Trash");
    EXPECT_TRUE (confirm.card()->keyPressed (KeyPress (KeyPress::returnKey)));
    EXPECT_EQ (confirm.answers, juce::StringArray (""));

    Host cancel;
    cancel.ask ("Trash");
    EXPECT_TRUE (cancel.card()->keyPressed (KeyPress (KeyPress::escapeKey)));
    // card() still finds the card because no messages have run since the key: it is hidden but not
    // yet deleted.
    EXPECT_FALSE (cancel.card()->isVisible());
    EXPECT_TRUE (cancel.answers.isEmpty());
}

TEST (Card, TheFieldGivesTheTextExactlyAsTyped)
{
    Host host;
    host.ask ("Save", true, "Old");
    auto* field = host.field();
    ASSERT_NE (field, nullptr);
    // Spaces at both ends and a double space inside would show up trimming or tidying of the text.
    field->setText (" My kit  2 ", false);
    EXPECT_TRUE (field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // A juce::TextEditor posts Return and Escape as messages, so the queue has to run before the
    // answer can be read; the card's deletion follows in the same run.
    runPendingMessages();
    EXPECT_EQ (host.answers, juce::StringArray (" My kit  2 "));
    EXPECT_EQ (host.card(), nullptr);

    Host escaped;
    escaped.ask ("Save", true, "Old");
    EXPECT_TRUE (escaped.field()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    runPendingMessages();
    EXPECT_TRUE (escaped.answers.isEmpty());
    EXPECT_EQ (escaped.card(), nullptr);
}

TEST (Card, AClickBesideThePanelCancelsAndInsideDoesNothing)
{
    Host host;
    host.ask ("Replace");
    auto* card = host.card();
    const float h = Card::panelHeight (messageHeight (someMessage), false);
    // The hit area uses the unrounded top, unlike the button positions. Left and top edges belong
    // to the panel, right and bottom do not: x = 214 is inside and x = 634 outside.
    const float top = (656.0f - h) / 2.0f;
    // Inside, on the panel's edges as the panel counts them.
    for (auto [x, y] : { std::pair { 214.0f, top }, { 633.9f, top + h - 0.1f }, { 424.0f, top + 30.0f } })
    {
        release (*card, x, y);
        EXPECT_TRUE (card->isVisible()) << x << "," << y;
    }
    for (auto [x, y] : { std::pair { 634.0f, 300.0f }, { 213.9f, 300.0f }, { 424.0f, top - 0.1f }, { 424.0f, top + h } })
    {
        // A click outside uses up the card, so each point gets a fresh host.
        Host other;
        other.ask ("Replace");
        release (*other.card(), x, y);
        EXPECT_FALSE (other.card()->isVisible()) << x << "," << y;
        EXPECT_TRUE (other.answers.isEmpty());
    }
    EXPECT_TRUE (host.answers.isEmpty());
}

TEST (Card, AnsweringTwiceCallsBackOnceAndTheCardGoesOnTheNextTurn)
{
    Host host;
    host.ask ("Replace");
    // The plain pointer stays valid through both clicks because the card is not deleted before the
    // next message turn.
    auto* ok = host.button ("Replace");
    ok->onClick();
    ok->onClick();
    // An answered card still consumes the key, but neither this nor the click beside the panel
    // adds a second answer.
    EXPECT_TRUE (host.card()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    release (*host.card(), 1.0f, 1.0f);
    EXPECT_EQ (host.answers.size(), 1);

    // A SafePointer becomes null when its component is deleted, which makes the deferred deletion
    // visible.
    juce::Component::SafePointer<juce::Component> card (host.card());
    ASSERT_NE (card, nullptr) << "never deleted inside its own handler";
    EXPECT_FALSE (card->isVisible());
    runPendingMessages();
    EXPECT_EQ (card, nullptr);
    EXPECT_EQ (host.content->getNumChildComponents(), 0);
}

TEST (Card, ACallbackMayOpenTheNextCard)
{
    Host host;
    Card::ask (*host.content, Theme::dark(), "Save preset", "Name it.", "Save",
               [&host] (const juce::String& name) {
                   // Runs inside the first card's callback, while that card still exists, which is
                   // why two cards are counted right after the click.
                   Card::ask (*host.content, Theme::dark(), "Replace preset?", name + " exists.", "Replace",
                              [&host] (const juce::String&) { host.answers.add ("replaced"); });
               },
               true, "Kit");
    host.button ("Save")->onClick();
    EXPECT_EQ (host.cards(), 2);
    // The old card has to go first: until then card() would find it, and its buttons do not
    // include Replace.
    runPendingMessages();
    ASSERT_EQ (host.cards(), 1);
    EXPECT_TRUE (host.card()->isVisible());
    ASSERT_NE (host.button ("Replace"), nullptr);
    host.button ("Replace")->onClick();
    EXPECT_EQ (host.answers, juce::StringArray ("replaced"));
}

TEST (Card, AnOpenCardGoesWithItsHost)
{
    // Left open, and answered but not yet deleted: neither outlives the host nor
    // calls back afterwards.
    for (bool answered : { false, true })
    {
        Host host;
        host.ask ("Replace");
        juce::Component::SafePointer<juce::Component> card (host.card());
        if (answered)
            host.button ("Cancel")->onClick();
        // A juce::Component does not delete its children when it is destroyed, so the cards need
        // their own way to go with the host.
        host.content.reset();
        EXPECT_EQ (card, nullptr) << answered;
        // In the answered case a deletion was already queued; running it now shows that it copes
        // with a card that is gone.
        runPendingMessages();
        EXPECT_TRUE (host.answers.isEmpty());
    }
}

TEST (Card, CloseAllDeletesOnlyTheCards)
{
    Host host;
    juce::Component keep;
    keep.setComponentID ("display");
    host.content->addAndMakeVisible (keep);
    host.ask ("Replace");
    host.ask ("");
    // Made with new and never deleted here, because closeAll deletes this one too although
    // Card::ask did not create it. The component called display has to survive.
    auto* other = new juce::Component();
    other->setComponentID ("reportCard");
    host.content->addAndMakeVisible (other);
    juce::Component::SafePointer<juce::Component> otherCard (other);

    Card::closeAll (*host.content);
    EXPECT_EQ (host.content->getNumChildComponents(), 1);
    EXPECT_EQ (host.content->getChildComponent (0), &keep);
    // Checked before any messages run, so closeAll has to delete at once and not on a later turn.
    EXPECT_EQ (otherCard, nullptr);
    runPendingMessages();
    EXPECT_TRUE (host.answers.isEmpty());
    host.content->removeChildComponent (&keep);
}

TEST (Card, PaintsInThePaletteItOpenedWith)
{
    for (bool dark : { false, true })
    {
        const auto& t = dark ? Theme::dark() : Theme::light();
        Host host;
        Card::ask (*host.content, t, "Save preset", someMessage, "Save", [] (const juce::String&) {}, true, "Kit");
        auto* card = host.card();
        const auto image = look_test::render (*card, 2.0f);
        const float h = Card::panelHeight (messageHeight (someMessage), true);
        const float top = (656.0f - h) / 2.0f;
        // The backdrop is the palette's background at 0xE0 / 255, about 88 %, over black. The
        // blend is compared with near, while the flat colours that follow must match exactly.
        EXPECT_TRUE (near (at (image, 100, 100, 2.0f), over (juce::Colours::black, t.background, 0xE0))) << "backdrop";
        EXPECT_EQ (at (image, 230, top + h - 10, 2.0f), t.surface) << "panel";
        auto* ok = host.button ("Save");
        auto* cancel = host.button ("Cancel");
        // The sample points sit 4 units in from a button's lower left corner, on the plain face
        // and clear of the centred label.
        EXPECT_EQ (at (image, (float) ok->getX() + 4, (float) ok->getBottom() - 4, 2.0f), t.buttonOn);
        EXPECT_EQ (at (image, (float) cancel->getX() + 4, (float) cancel->getBottom() - 4, 2.0f), t.buttonFace);
        auto* field = host.field();
        EXPECT_EQ (at (image, (float) field->getRight() - 8, (float) field->getBottom() - 6, 2.0f), t.background);
        EXPECT_EQ (at (image, (float) field->getRight() - 30, (float) field->getY() + 0.6f, 2.0f), t.line)
            << "unfocused field outline";
        look_test::writePng (image, dark ? "card-dark.png" : "card-light.png");
    }
}
