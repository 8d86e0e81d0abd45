#include "processor/PluginProcessor.h"

#include "engine/Log.h"

#include <algorithm>

// How much of the loop's file is diced and how many beats it counts as. Both
// publish a changed copy: a loop the audio thread may hold is never altered.

void VantorikProcessor::cycleLength()
{
    const juce::ScopedLock sl (messageLock);
    const auto current = loopCopy();
    if (current == nullptr)
        return;

    auto copy = std::make_shared<LoopData> (*current);
    const int orig = current->beatsOrig;

    std::vector<int> cycle { 4, 8, 16, 32, orig, 2 * orig };
    // A beat count below one would give the slices no length.
    cycle.erase (std::remove_if (cycle.begin(), cycle.end(), [] (int v) { return v < 1; }), cycle.end());
    std::sort (cycle.begin(), cycle.end());
    cycle.erase (std::unique (cycle.begin(), cycle.end()), cycle.end());

    const auto at = std::find (cycle.begin(), cycle.end(), current->beats);
    const int next = at == cycle.end() || std::next (at) == cycle.end() ? cycle.front() : *std::next (at);
    copy->beats = next;

    const int samples = copy->audio.getNumSamples();
    const double tempo = samples > 0 ? next * 60.0 * copy->sampleRate / samples : 120.0;
    const auto atLeastOne = [] (int v) { return v >= 2 ? (double) v : 1.0; };
    move (Log::fmt ("Loop length: %d beats (%g bars) = %.2fx speed (it came as %d beats; the file now counts as %.2f BPM)",
                    next, next * 0.25, atLeastOne (orig) / atLeastOne (next), orig, tempo));

    setLoop (std::move (copy), {});
}

void VantorikProcessor::setRegion (int start, int end)
{
    const juce::ScopedLock sl (messageLock);
    const auto current = loopCopy();

    const double rate = std::max (current != nullptr ? current->sampleRate : 1.0, 1.0);
    // A drag of the region handles is logged once, after it has rested.
    fileMove ("region", Log::fmt ("Region: %.2f-%.2f s of the file", start / rate, end / rate));
    if (current == nullptr)
        return;

    // Compared as LoopData::region will clamp it, so a drag past the file's
    // ends does not cut the same region again (and empty the pile) each time.
    const int total = current->full != nullptr ? current->full->getNumSamples() : current->audio.getNumSamples();
    const int a = start < 0 ? 0 : std::min (start, total - 1);
    const int b = end > a ? std::min (end, total) : a + 1;
    if (a == current->regionStart && b == current->regionEnd)
        return;

    setLoop (LoopData::region (current, start, end), {});
}
