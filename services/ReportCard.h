#pragma once

#include "look/Card.h"
#include "look/Theme.h"
#include "services/ReportSender.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The problem-report card: laid over a window, it takes the user's message,
// shows what is sent, and sends the report on a service worker, showing a
// thank-you with the report number or why it failed (with a link to the saved
// copy). It owns itself: closing posts its deletion, and it goes with the
// component it was added to. `Report::open` is the way in.
// Message thread only.
class ReportCard final : public juce::Component, private juce::ComponentListener
{
public:
    ReportCard (const juce::String& plugin, const juce::String& format, const Theme& theme);
    ~ReportCard() override;

    // The Send (and Try again) button's action.
    void sendNow();

    // Posts the card's deletion and hides it; a running send goes on and its
    // result is then only logged.
    void close();

    // Starts following the component the card was added to, so it goes with it.
    void followParent (juce::Component& parent);

    [[nodiscard]] const juce::String& statusText() const noexcept { return status; }
    [[nodiscard]] const juce::String& savedFile() const noexcept { return savedPath; }
    [[nodiscard]] bool isSending() const noexcept { return sending; }
    [[nodiscard]] bool isSent() const noexcept { return sent; }
    [[nodiscard]] bool isExpanded() const noexcept { return expanded; }
    [[nodiscard]] juce::Rectangle<float> panel() const;
    [[nodiscard]] juce::TextEditor& message() noexcept { return messageBox; }
    [[nodiscard]] juce::TextButton& sendButtonForTests() noexcept { return sendButton; }
    [[nodiscard]] juce::TextButton& cancelButtonForTests() noexcept { return cancelButton; }

    // The "What is sent" lines, in order.
    static const juce::StringArray& listLines();

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void showResult (const ReportSender::Result& result);
    [[nodiscard]] float panelHeight() const;
    [[nodiscard]] juce::Rectangle<float> listSwitchArea() const;
    [[nodiscard]] juce::Rectangle<float> fileLinkArea() const;
    void componentBeingDeleted (juce::Component& component) override;

    juce::String plugin;
    juce::String format;
    juce::String status;
    juce::String savedPath;
    Theme theme;
    Card::Look look;
    juce::TextEditor messageBox;
    juce::TextButton cancelButton;
    juce::TextButton sendButton;
    bool sending = false;
    bool sent = false;
    bool expanded = false;
    juce::Component::SafePointer<juce::Component> followed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReportCard)
};
