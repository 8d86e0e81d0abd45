/*
 * Starts the one voice that carries a flavoured step, plans its stutter restarts and makes
 * sounding voices fade when a rest begins. renderSample calls startFlavoured and then setUpStutter
 * on entering a step, and startFlavoured again with restart set each time stutterNext is reached.
 * Voice positions count source samples, while delays and fade lengths count output samples; rate
 * converts between them.
 */
#include "engine/Shuffler.h"

#include "engine/LoopData.h"
#include "engine/ShufflerPass.h"

#include <algorithm>
#include <cmath>

// Flavoured steps: one voice over the whole slice (reversed, pitched or cut
// into stutter pieces), and what a rest does to the voices that sound.

using namespace ShufflerTime;

void Shuffler::startFlavoured (int step, int slice, int word, double beat, double beatsPerSample, const LoopData& loop,
                               const SliceMap& map, bool restart) noexcept
{
    lastStep = step;
    lastHit = -1;
    releaseCurrent();
    if (slice < 0)
        return;

    const double pitch = StepFx::pitchOf (word) + read (slicePitch, slice)
                         + (read (stepInFill, step) != 0 ? fillPitch.load() : transpose.load());
    // Source samples per output sample: equal sample rates and +12 semitones give 2.
    const double rate = loop.sampleRate / sampleRate * std::pow (2.0, std::clamp (pitch, -24.0, 24.0) / 12.0);

    const int n = usableSteps (steps.load(), map);
    double stepStart = map.startBeats[(size_t) step];
    double stepEnd = step + 1 < n ? map.startBeats[(size_t) step + 1] : map.lengthBeats;
    // beat is in real time but the map's bounds are in pattern time, so they need the swing before
    // the two are compared.
    if (swingOn())
    {
        stepStart = swingForward (stepStart, swing, swingUnit);
        stepEnd = swingForward (stepEnd, swing, swingUnit);
    }
    const double left = std::max (1.0, (stepEnd - beat) / beatsPerSample);

    const double sliceStart = map.startSamples[(size_t) slice];
    const double sliceEnd = sliceStart + map.lengths[(size_t) slice];

    Voice fresh;
    fresh.active = true;
    fresh.fade = 0.0f;
    if (StepFx::has (word, StepFx::reverse))
    {
        // Runs backwards so that it reaches the slice start as the step ends.
        const double s = left * rate + sliceStart;
        // For a slice of 1000..5000 at rate 1, 3000 samples left start it at 4000; 6000 left give
        // s = 7000, so it waits 2000 samples and starts at 5000.
        fresh.pos = std::min (sliceEnd, s);
        fresh.rate = -rate;
        fresh.delay = s > sliceEnd ? (int) std::lround ((s - sliceEnd) / rate) : 0;
        fresh.end = sliceStart;
        fresh.releaseAt = sliceStart + fadeLong * rate;
        fresh.fadeLeft = fadeLong;
        fresh.fadeStep = 1.0f / (float) fadeLong;
    }
    else
    {
        const double offset = restart ? 0.0 : std::max (0.0, (beat - stepStart) / beatsPerSample);
        const double startPos = offset * rate + sliceStart;
        if (startPos >= sliceEnd)
            return;
        fresh.pos = startPos;
        fresh.rate = rate;
        fresh.end = sliceEnd;
        // If the step outlasts the material, the fade starts fadeLong output samples before the
        // slice end. Otherwise releaseAt lies past end, which pullInForRest takes as no fade
        // planned.
        fresh.releaseAt = left * rate > sliceEnd - startPos + 2.0 ? std::max (sliceEnd - fadeLong * rate, startPos)
                                                                  : sliceEnd + 2.0 * rate;
        fresh.fadeLeft = fadeShort;
        fresh.fadeStep = 1.0f / (float) fadeShort;
    }
    auto& v = takeSlot();
    v = fresh;
    setMix (v, word, slice);
}

// Stutter pieces sit on the beat grid: the piece is a musical length, or the
// step plays no extra pieces at all.
void Shuffler::setUpStutter (const Pass& pass, int step, int word, double w) noexcept
{
    const int kind = StepFx::stutterOf (word);
    stutterLeft = 0;
    if (kind == 0)
        return;

    const double stepStart = pass.stepStart (step);
    const double span = pass.stepEnd (step) - stepStart;
    int pieces = kind == 1 ? 2 : 4;
    double piece = 0.0;
    bool accepted = false;
    // A quarter-beat step of kind 2 first tries four pieces of 0.0625, too short, then accepts two
    // of 0.125.
    for (;;)
    {
        piece = span / pieces;
        if (piece >= 0.124999 && isNearGrid (piece))
        {
            accepted = true;
            break;
        }
        if (pieces <= 3)
            break;
        pieces /= 2;
    }
    if (! accepted)
    {
        pieces = 0;
        piece = 0.0;
        const double kind1[] = { 0.25, 0.125 };
        const double kind2[] = { 0.125 };
        const auto tries = kind == 1 ? std::span<const double> (kind1) : std::span<const double> (kind2);
        for (double tryPiece : tries)
        {
            // A step of 0.75 beats and kind 1 fails above at 0.375; here 0.25 fits three times,
            // rounded down to an even 2.
            const int fit = 2 * (int) (std::floor (span / tryPiece + 0.02) / 2.0);
            if (fit > 1)
            {
                pieces = fit;
                piece = tryPiece;
                break;
            }
        }
    }
    stutterPiece = piece;
    // The first piece is already sounding, so only the others remain to be started.
    stutterLeft = std::max (pieces - 1, 0);
    stutterNext = stepStart + piece;
    if (pieces > 1 && w >= stepStart + piece / 4.0) // entered late: no pieces
        stutterLeft = 0;
}

// Gives forward voices without a planned fade one that finishes by the end of their material,
// since no next step will release them during the rest. A voice already nearer the end than that
// fades from where it is.
void Shuffler::pullInForRest() noexcept
{
    for (auto& v : voices)
    {
        const bool releasing = v.fadeLeft > 0 && v.fadeStep < 0.0f;
        if (v.active && ! releasing && v.rate > 0.0 && v.releaseAt > v.end)
            v.releaseAt = std::max (v.end - fadeLong * v.rate, v.pos);
    }
}
