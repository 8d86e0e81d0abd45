/*
 * Lays out, paints and runs the card in which a user types a problem report and sends it.
 * `Report::open` puts it over a window, `sendNow` passes the built text to `ReportSender`, and
 * `showResult` brings the outcome back on the message thread. The panel's place is not stored but
 * worked out at each use from the card's size, `expanded` and `status`, so a change to either of
 * these needs `resized` for the text box and buttons and `repaint` for the rest.
 */
#include "services/ReportCard.h"

#include "engine/Log.h"
#include "look/LookFont.h"
#include "services/LinkOpener.h"
#include "services/Report.h"

namespace
{
constexpr float closedHeight = 318.0f;
constexpr float openHeight = 422.0f;
constexpr float statusHeight = 44.0f;

const juce::String intro = "What happened? What did you do just before, and what did you expect? It goes straight to Quenmarro.";

juce::String sendingText()
{
    // The bytes past ASCII need `fromUTF8`: a juce::String built from a plain char literal takes
    // ASCII only.
    return juce::String::fromUTF8 ("Sending\xe2\x80\xa6");
}

juce::Rectangle<int> at (float x, float y, int w, int h)
{
    return { juce::roundToInt (x), juce::roundToInt (y), w, h };
}
} // namespace

// Only what this build really sends: Linux keeps no crash reports for it to
// attach.
const juce::StringArray& ReportCard::listLines()
{
    static const juce::StringArray lines {
        "Your message",
        "The version, the DAW, the system and the computer model",
        "The log: problems, the last things you did, and the names of the loops and presets you used",
        "Never sent: your audio or your songs",
    };
    return lines;
}

ReportCard::ReportCard (const juce::String& pluginName, const juce::String& formatName, const Theme& palette)
    : plugin (pluginName), format (formatName), theme (palette), look (palette)
{
    setLookAndFeel (&look);
    setWantsKeyboardFocus (true);

    messageBox.setMultiLine (true, true);
    messageBox.setReturnKeyStartsNewLine (true);
    messageBox.setFont (LookFont::font (13.5f, false));
    messageBox.setIndents (10, 8);
    messageBox.setTextToShowWhenEmpty ("For example: in Ableton, after THRU the dice didn't roll...", theme.textDim);
    // The text box uses up the Escape key itself, so `keyPressed` does not see it while the user
    // types.
    messageBox.onEscapeKey = [this] { close(); };
    addAndMakeVisible (messageBox);

    sendButton.setButtonText ("Send");
    sendButton.setComponentID ("main");
    sendButton.onClick = [this] { sendNow(); };
    addAndMakeVisible (sendButton);

    cancelButton.setButtonText ("Cancel");
    cancelButton.onClick = [this]
    {
        // Only this button logs the closing; Escape and a click outside close the card without a
        // line.
        Log::write (sent ? "Move: report card closed" : "Move: report cancelled");
        close();
    };
    addAndMakeVisible (cancelButton);

    setComponentID ("reportCard");
}

ReportCard::~ReportCard()
{
    // Empty when the parent is already going or was never followed; otherwise the parent would go
    // on calling a deleted listener.
    if (followed != nullptr)
        followed->removeComponentListener (this);

    // `look` is a member and dies before the Component base, so the card must let go of it here.
    setLookAndFeel (nullptr);
}

// Call it once: a second parent would take the first one's place in `followed`, and the destructor
// would unregister from the second only.
void ReportCard::followParent (juce::Component& parent)
{
    followed = &parent;
    parent.addComponentListener (this);
}

void ReportCard::componentBeingDeleted (juce::Component&)
{
    // The window closed with the card open: it goes with the window.
    followed = nullptr;
    // With `followed` emptied, the destructor leaves the dying parent's listener list alone while
    // it is being walked. No member may be touched after this line.
    delete this;
}

float ReportCard::panelHeight() const
{
    // Folded without a status the panel is 318 high; unfolded with one it is 422 + 44 = 466.
    return (expanded ? openHeight : closedHeight) + (status.isNotEmpty() ? statusHeight : 0.0f);
}

juce::Rectangle<float> ReportCard::panel() const
{
    const float h = panelHeight();
    return { ((float) getWidth() - Card::panelWidth) / 2.0f, ((float) getHeight() - h) / 2.0f, Card::panelWidth, h };
}

juce::Rectangle<float> ReportCard::listSwitchArea() const
{
    const auto p = panel();
    return { p.getX() + 22.0f, p.getY() + 220.0f, 140.0f, 20.0f };
}

juce::Rectangle<float> ReportCard::fileLinkArea() const
{
    const auto p = panel();
    // Measured from the bottom, unlike the list switch, so the link stays above the buttons
    // whether or not the list is unfolded.
    return { p.getX() + 22.0f, p.getBottom() - 86.0f, 120.0f, 18.0f };
}

void ReportCard::sendNow()
{
    // One report at a time, and none after an accepted one; a failed send leaves both flags false,
    // so it may be repeated.
    if (sending || sent)
        return;

    const auto text = messageBox.getText().trim();
    // Only the length is logged, not the words.
    Log::write ("Move: report sent by the user (" + juce::String (text.length()) + " characters)");

    sending = true;
    sendButton.setEnabled (false);
    sendButton.setButtonText (sendingText());
    status.clear();
    savedPath.clear();
    // The card's own size stays the same, so JUCE does not call this by itself. On a second try
    // the cleared status makes the panel 44 shorter, and the buttons must move with it.
    resized();
    repaint();

    const auto report = Report::build (plugin, format, text);
    const bool started = ReportSender::start (report, plugin, [card = juce::Component::SafePointer<ReportCard> (this)] (const ReportSender::Result& result)
    {
        // The card may have been closed and deleted while the worker was busy; the SafePointer is
        // then null and the result is dropped here.
        if (card != nullptr)
            card->showResult (result);
    });

    // The callback never runs in this case, so the result is made by hand; otherwise `sending`
    // would stay true and the button disabled. No file was written, so the card shows the reason
    // without a link.
    if (! started)
    {
        ReportSender::Result result;
        result.reason = "it could not be started";
        Log::write (ReportSender::logLine (result));
        showResult (result);
    }
}

void ReportCard::showResult (const ReportSender::Result& result)
{
    sending = false;
    status = ReportSender::statusText (result);

    if (result.accepted)
    {
        // The send button stays disabled from `sendNow`, and Cancel now only closes.
        sent = true;
        messageBox.clear(); // the text and its undo history
        sendButton.setButtonText ("Sent");
        cancelButton.setButtonText ("Close");
    }
    else
    {
        // The typed text is kept, so Try again builds a new report from whatever the box holds
        // then.
        savedPath = result.savedPath;
        sendButton.setEnabled (true);
        sendButton.setButtonText ("Try again");
    }

    resized();
    repaint();
}

void ReportCard::close()
{
    // Deletion is posted because the caller is often a callback of the card's own button or text
    // box, which must not be destroyed while it runs. If the card is gone by then, the pointer is
    // null and the delete does nothing.
    juce::MessageManager::callAsync ([card = juce::Component::SafePointer<ReportCard> (this)] { delete card.getComponent(); });
    setVisible (false);
}

void ReportCard::mouseUp (const juce::MouseEvent& e)
{
    const auto point = e.position;

    if (listSwitchArea().contains (point))
    {
        expanded = ! expanded;
        resized();
        repaint();
        return;
    }

    // The link reacts only while it is painted, which is when there is a saved file.
    if (savedPath.isNotEmpty() && fileLinkArea().contains (point))
    {
        (void) LinkOpener::showFolder (juce::File (savedPath));
        return;
    }

    const auto p = panel();
    const bool inside = point.x >= p.getX() && point.x < p.getRight() && point.y >= p.getY() && point.y < p.getBottom();

    // A stray click outside cannot close the card during a send; Cancel and Escape still can.
    if (! inside && ! sending)
        close();
}

bool ReportCard::keyPressed (const juce::KeyPress& key)
{
    // Reached when the focus is on the card or a button. Escape with a modifier is left for the
    // parent to handle.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown())
    {
        close();
        return true;
    }

    return false;
}

void ReportCard::resized()
{
    const auto p = panel();
    const int h = juce::roundToInt (p.getHeight());
    const int left = juce::roundToInt (p.getX());
    const int top = juce::roundToInt (p.getY());
    const int bottom = top + h;
    messageBox.setBounds (left + 22, top + 92, 376, 116);
    // Its right edge, 302 + 96 = 398, meets that of the text box, 22 + 376.
    sendButton.setBounds (left + 302, bottom - 50, 96, 30);
    cancelButton.setBounds (left + 198, bottom - 50, 96, 30);
}

void ReportCard::paint (juce::Graphics& g)
{
    const auto p = panel();
    (void) Card::paintCard (g, *this, p, look, "Report a problem");
    const float x0 = p.getX();
    const float y0 = p.getY();

    g.setColour (theme.textDim);
    g.setFont (LookFont::font (13.0f, false));
    g.drawFittedText (intro, at (x0 + 22.0f, y0 + 46.0f, 376, 36), juce::Justification::topLeft, 2);

    g.setColour (theme.text);
    g.setFont (LookFont::font (12.5f, false));
    const auto arrow = juce::String::charToString (expanded ? 0x25BE : 0x25B8);
    g.drawText ("What is sent " + arrow, listSwitchArea(), juce::Justification::centredLeft, true);

    if (expanded)
    {
        g.setColour (theme.textDim);
        g.setFont (LookFont::font (12.0f, false));
        const auto dot = juce::String::charToString (0x00B7) + "  ";

        for (int i = 0; i < listLines().size(); ++i)
            g.drawText (dot + listLines()[i], juce::Rectangle<float> (x0 + 22.0f, y0 + 244.0f + 19.0f * (float) i, 376.0f, 18.0f),
                        juce::Justification::centredLeft, true);
    }

    if (status.isNotEmpty())
    {
        g.setColour (theme.text);
        g.setFont (LookFont::font (12.5f, true));
        // With a link the text ends at 112 - 26 = 86 above the bottom, just where `fileLinkArea`
        // begins; without one it may use 40.
        const int high = savedPath.isNotEmpty() ? 26 : 40;
        g.drawFittedText (status, at (x0 + 22.0f, p.getBottom() - 112.0f, 376, high), juce::Justification::topLeft, 2);
    }

    if (savedPath.isNotEmpty())
    {
        auto linkFont = LookFont::font (12.5f, false);
        linkFont.setUnderline (true);
        g.setColour (theme.text);
        g.setFont (linkFont);
        g.drawText ("Show the file", fileLinkArea(), juce::Justification::centredLeft, false);
    }
}

void Report::open (const juce::String& plugin, const juce::String& format, juce::Component* from, const Theme& theme)
{
    if (from == nullptr)
        return;

    auto* parent = from->getParentComponent();

    // Without a parent the card becomes a child of `from`, which must then stay visible, as a
    // hidden component hides its children.
    if (parent != nullptr)
        from->setVisible (false);
    else
        parent = from;

    auto* card = new ReportCard (plugin, format, theme);
    card->setBounds (0, 0, parent->getWidth(), parent->getHeight());
    card->setVisible (true);
    parent->addChildComponent (card);
    card->followParent (*parent);
    card->toFront (false);

    // JUCE expects a component to be on screen when it grabs the focus, and the parent may not be
    // showing yet.
    if (card->isShowing())
        card->message().grabKeyboardFocus();

    Log::write ("Move: Report a problem opened");
}
