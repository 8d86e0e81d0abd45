#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikEditor;

// The SHOW TIPS check box of the About panel. It shows and flips the window's
// tip switch (TipWindow::showTips) and stores it as the "tips" setting.
// Message thread only.
class TipsCheck : public juce::Component
{
public:
    explicit TipsCheck (VantorikEditor* owner);
    ~TipsCheck() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    VantorikEditor* editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TipsCheck)
};

// The About overlay over the whole window: a dimmed backdrop and a card with
// the mark, the name, the version line, three link rows (the web site, the
// manual, a problem report) and SHOW TIPS. A click on a link row opens it and
// keeps the panel; a click anywhere else but the check box hides it.
// Message thread only.
class AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (VantorikEditor* owner);
    ~AboutPanel() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    enum Row
    {
        website = 0,
        manual = 1,
        report = 2,
        rowCount = 3
    };

    // Geometry, in the panel's coordinates: the card centred in the panel and
    // its link rows.
    static constexpr float cardSize = 400.0f;
    [[nodiscard]] juce::Point<float> cardOrigin() const;
    [[nodiscard]] juce::Rectangle<float> rowArea (int row) const;
    // The row a point lies in, or -1 (between rows, elsewhere on the card or
    // outside it).
    [[nodiscard]] int rowAt (juce::Point<float> p) const;
    // The label of a row: the web site's host name, "Manual (PDF)", "Report a problem".
    [[nodiscard]] static juce::String rowLabel (int row);
    // The format name a problem report names: "LV2", "VST3", "Standalone"...
    [[nodiscard]] juce::String formatName() const;

    VantorikEditor* editor;
    TipsCheck tips;

private:
    void openRow (int row);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
