#pragma once

#include "processor/PluginProcessor.h"

// The saved-state text of the pile's starred entries, and its reader.
//
//   entries  = entry (";" entry)*            (empty when nothing is starred)
//   entry    = id ":" code ("," code)* ("|" amount "/" pitch "/" seed)*
//
// Numbers are written and read in the C locale whatever the host's locale:
// a project saved on one machine opens on any other. Pure functions, any
// thread.
namespace PileText
{
using Entry = VantorikProcessor::PileEntry;

// The starred entries in pile order; the others are not saved.
[[nodiscard]] juce::String write (const std::vector<Entry>& pile);

// The entries of a saved text whose step count matches stepCount, starred, in
// order. A text starting "old:" holds step codes in the legacy layout, whose
// effect bits 16-21 move to 9-14. Never fails: unreadable numbers read as 0,
// malformed fills and entries of another length are skipped.
[[nodiscard]] std::vector<Entry> read (const juce::String& text, int stepCount);

// atoi, without its undefined overflow: saturates at the int range.
[[nodiscard]] int readInt (const juce::String& text) noexcept;
} // namespace PileText
