#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of its Linux message loop (the tests run on the message thread
// and have no modal loop to call).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace look_test
{
// Delivers every message already posted, and those they post in turn.
inline void runPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace look_test
