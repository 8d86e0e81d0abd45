/*
 * Drives the ValueBox editor without a window: a test opens the field through showEditor, changes
 * its text, closes it in one of several ways and looks at what was reported. Box collects each
 * text passed to onValueTyped, so a test can tell a commit from a cancel and count the reports.
 * The field's expected size is worked out separately from the same font.
 */
#include "look/LookFont.h"
#include "look/ValueBox.h"

#include "MessageLoop.h"
#include "Probe.h"

#include <gtest/gtest.h>

using look_test::runPendingMessages;

namespace
{
// The members are destroyed in reverse order, so the box goes before the parent it sits in. Its
// callback holds this, so a Box has to stay where it was built.
struct Box
{
    juce::Component knobArea; // the box sits in a parent, as under a knob
    ValueBox box;
    juce::StringArray typed;

    explicit Box (const juce::String& shown, int width = 120)
    {
        knobArea.setSize (200, 100);
        knobArea.addAndMakeVisible (box);
        box.setBounds (0, 0, width, 24);
        // No notification is sent, and the callback is attached afterwards, so typed starts out
        // empty.
        box.setText (shown, juce::dontSendNotification);
        box.onValueTyped = [this] (const juce::String& text) { typed.add (text); };
    }

    // What a click on the box does.
    juce::TextEditor& open()
    {
        box.showEditor();
        auto* field = box.getCurrentTextEditor();
        // Throwing ends the test with a clear failure, where going on would dereference a null
        // pointer.
        if (field == nullptr)
            throw std::runtime_error ("no field");
        return *field;
    }
};

// The field's width for a text: its width in the box's font, rounded up, plus
// 8; 16 when that is below 8; never wider than the box.
int fieldWidthFor (const juce::String& text, int boxWidth)
{
    const auto font = LookFont::font (19.0f, true);
    // A width of 30.2 becomes 31 and gives a field of 39. A width of 6.5 becomes 7, below 8, and
    // gives 16. In a box 92 wide a text of 100 would need 108 and is held at 92.
    const int l = (int) std::ceil (font.getStringWidthFloat (text));
    return l < 8 ? 16 : juce::jmin (l + 8, boxWidth);
}
} // namespace

TEST (ValueBox, OneClickOpensACentredFittedFieldWithEverythingSelected)
{
    Box b ("42 %");
    EXPECT_EQ (b.box.getFont().getHeight(), LookFont::font (19.0f, true).getHeight());
    EXPECT_EQ (b.box.getJustificationType(), juce::Justification::centred);
    EXPECT_TRUE (b.box.isEditableOnSingleClick());
    EXPECT_FALSE (b.box.isEditableOnDoubleClick());
    EXPECT_FALSE (b.box.doesLossOfFocusDiscardChanges());

    // A label only takes a click inside a window, which the test display cannot
    // give; the single-click setting above sends a click to showEditor.
    auto& field = b.open();
    EXPECT_EQ (field.getText(), "42 %");
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 4));
    const int w = fieldWidthFor ("42 %", 120);
    // The spare width is halved in whole pixels: a field of 49 in a box of 120 leaves 71 and
    // starts at 35.
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> ((120 - w) / 2, 0, w, 24));
    EXPECT_EQ (field.getJustificationType(), juce::Justification::centred);
}

TEST (ValueBox, AnEmptyFieldIsAsWideAsAZero)
{
    Box b ("");
    auto& field = b.open();
    const int w = fieldWidthFor ("0", 120);
    EXPECT_GE (w, 16);
    EXPECT_EQ (field.getWidth(), w);
    EXPECT_EQ (field.getX(), (120 - w) / 2);
}

TEST (ValueBox, TheFieldFollowsItsTextButNeverPassesTheBox)
{
    Box b ("1", 92);
    auto& field = b.open();
    // The texts go from long to short and back, so the field has to shrink as well as grow.
    for (const char* text : { "-12.5 dB", "", "1234567890123456", "W" })
    {
        field.setText (text, false);
        ASSERT_TRUE (field.onTextChange != nullptr);
        // setText with false sends no change message, so the handler that resizes the field is
        // called by hand.
        field.onTextChange();
        const int w = fieldWidthFor (juce::String (text).isEmpty() ? juce::String ("0") : juce::String (text), 92);
        EXPECT_EQ (field.getWidth(), w) << text;
        EXPECT_LE (field.getWidth(), 92) << text;
        EXPECT_EQ (field.getX(), (92 - w) / 2) << text;
    }
}

TEST (ValueBox, TheSeventeenthLetterIsRefused)
{
    Box b ("0");
    auto& field = b.open();
    for (int i = 0; i < 17; ++i)
        field.keyPressed (juce::KeyPress ('7', {}, '7'));
    // The opening "0" is gone because the whole text was selected and the first key replaced it.
    // Of the 17 sevens 16 remain.
    EXPECT_EQ (field.getText(), "7777777777777777");
    // Inserted text takes another way in than a key press, and the same limit has to hold there.
    field.insertTextAtCaret ("8");
    EXPECT_EQ (field.getText().length(), 16);
}

TEST (ValueBox, ReturnAndClickingElsewhereCommitEscapeCancels)
{
    {
        Box b ("50 %");
        b.open().setText ("64", false);
        b.box.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Whatever the key press has posted is handled here, before the checks look at the closed
        // field.
        runPendingMessages();
        EXPECT_EQ (b.box.getCurrentTextEditor(), nullptr);
        // Comparing the whole list also proves that the commit is reported once and not twice.
        EXPECT_EQ (b.typed, juce::StringArray ("64"));
        EXPECT_EQ (b.box.getText(), "64");
    }
    {
        Box b ("50 %");
        b.open().setText ("64", false);
        b.box.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        runPendingMessages();
        EXPECT_EQ (b.box.getCurrentTextEditor(), nullptr);
        EXPECT_TRUE (b.typed.isEmpty());
        EXPECT_EQ (b.box.getText(), "50 %");
    }
    {
        // A click elsewhere while the field is open.
        Box b ("50 %");
        b.open().setText ("12", false);
        // Component declares this method public, so the call goes through it; being virtual, it
        // still runs the box's own version. No messages are pumped here, so the field must close
        // within the call.
        static_cast<juce::Component&> (b.box).inputAttemptWhenModal();
        EXPECT_EQ (b.box.getCurrentTextEditor(), nullptr);
        EXPECT_EQ (b.typed, juce::StringArray ("12"));
    }
    {
        // The field losing the keyboard focus.
        Box b ("50 %");
        b.open().setText ("33", false);
        b.box.getCurrentTextEditor()->focusLost (juce::Component::focusChangedByMouseClick);
        runPendingMessages();
        EXPECT_EQ (b.box.getCurrentTextEditor(), nullptr);
        EXPECT_EQ (b.typed, juce::StringArray ("33"));
    }
}

TEST (ValueBox, UnchangedTextOrNoCallbackIsQuiet)
{
    Box b ("50 %");
    b.open();
    // Return on an untouched text closes the field but reports nothing, as the value is the same.
    b.box.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runPendingMessages();
    EXPECT_TRUE (b.typed.isEmpty());

    ValueBox bare;
    bare.setBounds (0, 0, 120, 24);
    bare.showEditor();
    ASSERT_NE (bare.getCurrentTextEditor(), nullptr);
    bare.getCurrentTextEditor()->setText ("9", false);
    // With no onValueTyped set the commit must not call an empty function, yet the box still takes
    // the new text.
    static_cast<juce::Component&> (bare).inputAttemptWhenModal();
    EXPECT_EQ (bare.getText(), "9");
}
