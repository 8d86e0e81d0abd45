#pragma once

#include "processor/PluginProcessor.h"

// What the play head says about one block, with the host's omissions
// already filled in (bpm 0 = none given).
struct VantorikProcessor::BlockTransport
{
    bool playing = false;
    double ppq = 0.0;
    double bpm = 0.0;
    double beatsPerBar = 4.0;
    double seconds = 0.0; // song time, when hasTime
    bool hasTime = false;

    // The tempo the song runs at: the host's, or 120 BPM when it gives none.
    [[nodiscard]] double tempo() const noexcept { return bpm > 0.0 ? bpm : 120.0; }
};
