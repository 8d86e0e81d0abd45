#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Which loop a drop or the dice button picks, as plain functions of the paths
// and lists involved, so they are checked without a window. Paths compare
// exactly: on Linux "Kick.wav" and "kick.wav" are two files. Message thread.
namespace loopchoice
{
// What a drop hands to the processor.
struct Drop
{
    enum class Kind
    {
        nothing,
        folder,
        file
    };

    Kind kind = Kind::nothing;
    juce::File target;
};

// True as soon as one of the dragged paths is an audio file by its extension
// or an existing folder. Paths that are not absolute count for nothing.
[[nodiscard]] bool wantsDrop (const juce::StringArray& paths);

// The first path, in the order given, that is an existing folder or an audio
// file; the rest of the drop is ignored.
[[nodiscard]] Drop chooseDrop (const juce::StringArray& paths);

// The dice never try more files than this in one click.
static constexpr int maxRandomTries = 8;

// Loads a random file of `list` other than the current loop: each try picks
// one of the files left, and a file that fails is dropped from the list.
// Gives up after maxRandomTries loads or when nothing is left. Returns the
// file that loaded, or an empty File.
[[nodiscard]] juce::File loadRandomOther (juce::Array<juce::File> list, const juce::String& currentPath,
                                          const std::function<bool (const juce::File&)>& load, juce::Random& random);

// A random starter loop other than `current` among `count` (current -1: no
// loop, which counts as starter 0). With two or more, never current.
[[nodiscard]] int randomStarter (int count, int current, juce::Random& random);
} // namespace loopchoice
