#include "look/Card.h"

#include "look/LookFont.h"

namespace
{
// The question card. It owns itself: it is added to the host, deletes itself on
// a later turn of the message loop once answered, and goes with the host if the
// host is destroyed first (its answer then never comes).
class Question final : public juce::Component, private juce::ComponentListener
{
public:
    Question (juce::Component& hostToUse, const Theme& theme, const juce::String& titleText,
              const juce::String& messageText, const juce::String& okText,
              std::function<void (const juce::String&)> callback, bool showField, const juce::String& initialText,
              const juce::String& hint)
        : look (theme),
          title (titleText),
          message (messageText),
          onDone (std::move (callback)),
          withText (showField),
          host (&hostToUse)
    {
        setLookAndFeel (&look);
        setWantsKeyboardFocus (true);

        juce::AttributedString text;
        text.setText (message);
        text.setFont (LookFont::font (13.5f, false));
        text.setColour (theme.text);
        text.setJustification (juce::Justification::left);
        text.setWordWrap (juce::AttributedString::byWord);
        layout.createLayout (text, Card::messageWidth);

        okButton.setButtonText (okText.isEmpty() ? juce::String ("OK") : okText);
        okButton.setComponentID ("main");
        okButton.onClick = [this] { finish (true); };
        addAndMakeVisible (okButton);

        if (okText.isNotEmpty())
        {
            cancelButton.setButtonText ("Cancel");
            cancelButton.onClick = [this] { finish (false); };
            addAndMakeVisible (cancelButton);
        }

        if (withText)
        {
            field.setFont (LookFont::font (14.0f, false));
            field.setIndents (10, 8);
            field.setText (initialText, false);
            field.setTextToShowWhenEmpty (hint, theme.textDim);
            field.onReturnKey = [this] { finish (true); };
            field.onEscapeKey = [this] { finish (false); };
            addAndMakeVisible (field);
        }

        setComponentID ("questionCard");
        // What a screen reader announces; the windows' tests read it back too.
        setTitle (title);
        setDescription (message);
        hostToUse.addComponentListener (this);
    }

    ~Question() override
    {
        if (host != nullptr)
            host->removeComponentListener (this);
        setLookAndFeel (nullptr);
    }

    [[nodiscard]] float panelHeight() const { return Card::panelHeight (layout.getHeight(), withText); }

    [[nodiscard]] juce::Rectangle<float> panel() const
    {
        const float h = panelHeight();
        return { ((float) getWidth() - Card::panelWidth) / 2.0f, ((float) getHeight() - h) / 2.0f, Card::panelWidth, h };
    }

    void focusField()
    {
        if (withText)
        {
            field.grabKeyboardFocus();
            field.selectAll();
        }
        else
        {
            grabKeyboardFocus();
        }
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        const auto p = panel();
        const auto at = e.position;
        if (at.x < p.getX() || at.x >= p.getRight() || at.y < p.getY() || at.y >= p.getBottom())
            finish (false);
    }

    void paint (juce::Graphics& g) override
    {
        const auto content = Card::paintCard (g, *this, panel(), look, title);
        layout.draw (g, { content.getX(), content.getY(), content.getWidth(), juce::jmax (layout.getHeight(), 0.0f) });
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Shift, Ctrl (the command key here), Alt and Cmd combinations belong to
        // someone else.
        if (key.getModifiers().isAnyModifierKeyDown())
            return false;
        if (key.getKeyCode() == juce::KeyPress::returnKey || key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            finish (key.getKeyCode() == juce::KeyPress::returnKey);
            return true;
        }
        return false;
    }

    void resized() override
    {
        const float h = panelHeight();
        const int left = juce::roundToInt (((float) getWidth() - Card::panelWidth) / 2.0f);
        const int top = juce::roundToInt (((float) getHeight() - h) / 2.0f);
        const int messageHeight = juce::roundToInt (layout.getHeight());
        field.setBounds (left + 22, top + messageHeight + 64, (int) Card::messageWidth, 34);
        const int y = juce::roundToInt ((float) top + h) - 50;
        okButton.setBounds (left + 288, y, 110, 30);
        cancelButton.setBounds (okButton.getX() - 104, y, 96, 30);
    }

    void finish (bool ok)
    {
        if (done)
            return;
        done = true;

        const auto callback = onDone;
        const auto text = withText ? field.getText() : juce::String();
        // Never deleted inside its own click or key handler: the deletion waits
        // for a later message, and does nothing if the card went some other way.
        juce::MessageManager::callAsync ([card = juce::Component::SafePointer<Question> (this)] { delete card.getComponent(); });
        setVisible (false);
        // May open another card on the same host at once.
        if (ok && callback)
            callback (text);
    }

private:
    Card::Look look;
    juce::String title;
    juce::String message;
    juce::TextLayout layout;
    std::function<void (const juce::String&)> onDone;
    juce::TextEditor field;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    bool withText = false;
    bool done = false;
    juce::Component::SafePointer<juce::Component> host;

    void componentBeingDeleted (juce::Component&) override
    {
        // The window closed with the card still open: it goes with the window.
        delete this;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Question)
};
} // namespace

void Card::ask (juce::Component& host, const Theme& theme, const juce::String& title, const juce::String& message,
                const juce::String& okText, std::function<void (const juce::String&)> onDone, bool withText,
                const juce::String& initialText, const juce::String& hint)
{
    auto* card = new Question (host, theme, title, message, okText, std::move (onDone), withText, initialText, hint);
    card->setBounds (0, 0, host.getWidth(), host.getHeight());
    card->setVisible (true);
    host.addChildComponent (card);
    card->toFront (true);
    card->focusField();
}
