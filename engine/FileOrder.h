#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The orders of the file lists the user sees. Names compare in natural order
// ignoring case (juce::String::compareNatural), so 'Loop 2' comes before
// 'Loop 10'. Linux names may differ only in case, so ties then break on the
// exact name and last on the full path: every list has one fixed order.
// Message thread (or any thread; nothing here is shared).
struct FileOrder
{
    // Negative, zero or positive; zero only for two equal texts.
    [[nodiscard]] static int compareNames (const juce::String& a, const juce::String& b);

    // Files of a folder walk relative to `root`: those directly in it first,
    // then each subfolder in natural order of its relative path; within one
    // folder by name.
    struct ByPath
    {
        juce::File root;
        [[nodiscard]] bool operator() (const juce::File& a, const juce::File& b) const;
    };

    // Files of one folder, by name.
    struct ByName
    {
        [[nodiscard]] bool operator() (const juce::File& a, const juce::File& b) const;
    };

    // A stable merge sort. compareNatural treats blanks and digit runs in ways
    // that need not be transitive for every odd name, and std::sort may run
    // past the ends of the array with such an order; this sort stays within
    // bounds whatever the comparator answers.
    static void sort (juce::Array<juce::File>& files,
                      const std::function<bool (const juce::File&, const juce::File&)>& before);
};
