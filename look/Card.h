#pragma once

#include "look/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The cards the windows lay over themselves to ask a question or show a notice:
// the window is dimmed, a rounded panel with a title, a wrapped message, an
// optional one-line field and one or two buttons sits in the middle, and a click
// beside the panel cancels. A card deletes itself on a later turn of the message
// loop after it is answered; its component ID ends in "Card".
// Message thread only.
class Card
{
public:
    // The look of a card's buttons and text field. It keeps the colours of the
    // palette it was made from: a card stays in the palette it opened with.
    class Look : public juce::LookAndFeel_V4
    {
    public:
        explicit Look (const Theme& theme);
        ~Look() override;

        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
        void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& field) override;
        void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& field) override;

        juce::Colour background, surface, line, buttonFace, text, textDim, accent, buttonOn, textOnButton;
    };

    // Opens a question card over the host (it covers the whole host) and returns
    // at once. onDone runs only when the user confirms, with the typed text
    // (empty without a field). An empty okText gives a lone "OK" and no Cancel.
    static void ask (juce::Component& host, const Theme& theme, const juce::String& title, const juce::String& message,
                     const juce::String& okText, std::function<void (const juce::String&)> onDone,
                     bool withText = false, const juce::String& initialText = {}, const juce::String& hint = {});

    // Dims the component, draws the panel and its title, and returns the content
    // area under the title. The problem-report card paints with it too.
    static juce::Rectangle<float> paintCard (juce::Graphics& g, juce::Component& component,
                                             juce::Rectangle<float> area, const Look& look, const juce::String& title);

    // Deletes every child of the host whose component ID ends in "Card" (the cards
    // own themselves). A window calls it when it goes, so no open card outlives it.
    static void closeAll (juce::Component& host);

    // The panel's height for a laid-out message of the given height.
    [[nodiscard]] static float panelHeight (float messageHeight, bool withText);

    static constexpr float panelWidth = 420.0f;
    static constexpr float messageWidth = 376.0f;
};
