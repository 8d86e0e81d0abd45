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
};
