#pragma once

#include "engine/LoopData.h"

#include <cmath>
#include <memory>

// A stereo loop at 48 kHz of decaying noise clicks a few thousand samples
// apart, seeded by its length: loops of other lengths differ, and a map cut
// from one tells which loop it was (its last slice ends where that loop's
// audio ends). One stored hit at the start, classed a kick.
inline std::shared_ptr<LoopData> clickLoop (int samples, int beats)
{
    auto loop = std::make_shared<LoopData>();
    loop->sampleRate = 48000.0;
    loop->audio.setSize (2, samples);
    loop->audio.clear();
    juce::Random random (samples);
    for (int i = 0; i < samples; i += 3000 + random.nextInt (2000))
        for (int k = 0; k < 400 && i + k < samples; ++k)
            for (int ch = 0; ch < 2; ++ch)
                loop->audio.setSample (ch, i + k, 0.8f * std::exp (-k / 60.0f) * (random.nextFloat() - 0.5f));
    loop->beats = loop->beatsOrig = beats;
    loop->hits = { 0 };
    loop->hitClass = { Bone::kick };
    loop->keepAsFull();
    return loop;
}
