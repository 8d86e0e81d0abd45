#pragma once

#include "look/SrButton.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

class Shuffler;

// The rules of the per-slice effect bar as pure functions: what state each
// effect is in for a slice, which effects the slice's steps carry now, which
// column a point of the bar falls in, what a click turns a rule into, and the
// tooltip of a column. The bar's component only paints and forwards clicks.
namespace SliceFxRules
{
// One column of the bar, left to right.
struct Column
{
    int bit; // FxBit
    SrButton::Icon icon;
    const char* name;
};
extern const std::array<Column, 8> columns;

enum class Rule
{
    off,       // the effect's switch is off for the whole loop
    always,
    never,
    automatic  // CHAOS decides
};

// loopMask: the FxBit mask of the switches that are on; never and always: the
// slice's masks; bit: one FxBit.
[[nodiscard]] Rule ruleOf (int loopMask, int never, int always, int bit) noexcept;

// The FxBit mask of the effects one step effect word carries (a dropped step
// counts as volume).
[[nodiscard]] int effectsOf (int word) noexcept;

// The OR of effectsOf over every step of the player that plays slice.
[[nodiscard]] int onNowMask (const Shuffler& player, int slice) noexcept;

// The column (0 to 7) under a point of the bar, -1 for none.
[[nodiscard]] int columnAt (juce::Point<int> p) noexcept;

// A click on a rule: Auto becomes Always, Always Never, Never Auto.
struct Masks
{
    int never = 0, always = 0;
    bool operator== (const Masks&) const = default;
};
[[nodiscard]] Masks cycled (Masks masks, int bit) noexcept;

// The tooltip of a column for an effect named name, or the bar's general one
// when name is empty.
[[nodiscard]] juce::String tooltip (const juce::String& name, Rule rule, bool onNow);
} // namespace SliceFxRules
