#pragma once

#include <juce_core/juce_core.h>

// The keys of the saved state (the host's project and the preset files).
// Stored files rely on these spellings; none of them may change.
namespace StateKeys
{
inline const juce::Identifier loopRef { "loop" };
inline const juce::Identifier loopName { "loopName" };
inline const juce::Identifier beats { "beats" };
inline const juce::Identifier regionStart { "regionStart" };
inline const juce::Identifier regionEnd { "regionEnd" };
inline const juce::Identifier pattern { "pattern" };
inline const juce::Identifier soundFolder { "folder" };
inline const juce::Identifier captureBars { "captureBars" };
inline const juce::Identifier pile2 { "pile2" };
inline const juce::Identifier legacyPile { "pile" };
inline const juce::Identifier thru { "thru" };
inline const juce::Identifier uiScale { "uiScale" };
inline const juce::Identifier advanced { "advanced" };
inline const juce::Identifier loopKind { "loopKind" };
inline const juce::Identifier mixWithTrack { "mixWithTrack" };
inline const juce::Identifier mixWithPinned { "mixWithPinned" };
inline const juce::Identifier liteHidden { "LITEHIDDEN" };

// A starter loop is saved by name, so that a machine with other starter
// files still finds it, and by index when it is a built-in kit.
inline constexpr const char* starterPrefix = "starter:";
} // namespace StateKeys
