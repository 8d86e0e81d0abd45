#include "engine/Shuffler.h"

#include "engine/LoopData.h"
#include "engine/ShufflerPass.h"
#include "engine/Sinc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The renderer's step logic: which step the position is in, which slice and
// hit sound there, and when voices start, go on or stop. Flavoured steps are
// in ShufflerFlavoured.cpp, the voices' work over runs of samples in
// ShufflerVoice.cpp.

using namespace ShufflerTime;

namespace
{
using Floats = float __attribute__ ((vector_size (16)));
using Ints = int __attribute__ ((vector_size (16)));
} // namespace


bool Shuffler::swingOn() const noexcept
{
    return ! straight && swing > 0.5005 && swingUnit > 0.0;
}

int Shuffler::resolveSkipping (int slice, int n) const noexcept
{
    // Every sample asks this, so the walk wraps by a comparison, not a division.
    int s = std::clamp (slice, 0, n - 1);
    for (int k = 0; k < n; ++k)
    {
        if (read (sliceSkipped, s) == 0)
            return s;
        if (++s == n)
            s = 0;
    }
    return -1;
}

int Shuffler::playedSlice (int step, int n) const noexcept
{
    if (straight)
        return step;
    return resolveSkipping (read (stepInFill, step) != 0 ? read (fillSlice, step) : read (stepSlice, step), n);
}

int Shuffler::playedWord (int step) const noexcept
{
    if (straight)
        return 0;
    return read (stepInFill, step) != 0 ? read (fillFx, step) : read (stepFx, step);
}

void Shuffler::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    fadeShort = std::max (8, (int) std::lround (0.0007 * sampleRate));
    fadeLong = std::max (16, (int) std::lround (0.003 * sampleRate));
    (void) Dsp::Sinc::get(); // built here, never first on the audio thread
    fx.prepare (sampleRate);
    reset();
}

void Shuffler::reset() noexcept
{
    for (auto& v : voices)
        v = Voice {};
    voiceIndex = 0;
    lastStep = -1;
    lastHit = -1;
    nextHitBeat = 0.0;
    stutterLeft = 0;
    for (auto& flag : stepInFill)
        flag.store (0, std::memory_order_relaxed);
    fx.reset();
    sendTail = 0;
    sendCount = 0;
    previousBeat = -1.0;
    playingStep.store (-1);
    playingSlice.store (-1);
    playingBeat.store (-1.0);
}

void Shuffler::render (juce::AudioBuffer<float>& out, int start, int count, double beat, double beatsPerSample,
                       const LoopData& loop, const SliceMap& map) noexcept
{
    const int samples = loop.audio.getNumSamples();
    if (map.slices() < 1 || ! (beatsPerSample > 0.0) || samples < 1 || loop.audio.getNumChannels() < 1)
        return;
    Pass pass;
    pass.n = usableSteps (steps.load(), map);
    pass.length = map.lengthBeats;
    if (pass.n < 1 || ! (pass.length > 0.0) || ! std::isfinite (pass.length))
        return;

    pass.loop = &loop;
    pass.map = &map;
    pass.beatLimit = std::nextafter (pass.length, 0.0);
    pass.beatsPerSample = beatsPerSample;
    pass.left = loop.audio.getReadPointer (0);
    pass.right = loop.audio.getReadPointer (std::min (1, loop.audio.getNumChannels() - 1));
    pass.audioSamples = samples;
    pass.hitCount = (int) std::min (map.hitBeats.size(), map.hitSamples.size());
    audioLength = samples;
    sendCount = 0;

    double p = std::isfinite (beat) ? std::fmod (beat, pass.length) : 0.0;
    if (p < 0.0)
        p += pass.length;
    pass.w = p;

    const int channels = out.getNumChannels();
    count = std::clamp (count, 0, std::max (0, out.getNumSamples() - start));
    if (channels > 0 && count > 0 && start >= 0)
    {
        // The echo time follows from the map's length and slice count alone.
        if (map.slices() != echoSlices || map.lengthBeats != echoLength)
        {
            echoSlices = map.slices();
            echoLength = map.lengthBeats;
            echoTime = echoBeats (map);
        }
        const double delaySamples = echoTime / beatsPerSample;

        for (int done = 0; done < count; done += Pass::block)
        {
            const int n = std::min (count - done, Pass::block);
            for (int c = 0; c < 2; ++c)
            {
                std::fill_n (pass.dry[c], n, 0.0f);
                std::fill_n (pass.reverb[c], n, 0.0f);
                std::fill_n (pass.delay[c], n, 0.0f);
            }
            pass.voicesDone = 0;
            for (int k = 0; (k = quietRun (pass, p, k, n)) < n; ++k)
            {
                pass.at = k;
                renderSample (pass, p);
                p += beatsPerSample;
                if (p >= pass.length)
                    p -= pass.length;
            }
            pass.at = n;
            renderVoices (pass);
            mixOut (pass, out, start + done, n, delaySamples);
        }
        flushSends (out, delaySamples);
    }

    // Published for the editors, from the normal pattern (fills not consulted).
    const int shownStep = lastStep >= 0 && lastStep < pass.n ? lastStep : -1;
    int shownSlice = -1;
    if (shownStep >= 0)
        shownSlice = straight ? shownStep : resolveSkipping (read (stepSlice, shownStep), pass.n);
    playingStep.store (shownStep);
    playingSlice.store (shownSlice);
    playingBeat.store (shownSlice >= 0 ? pass.w - pass.stepStart (shownStep) + pass.stepStart (shownSlice) : -1.0);
}

void Shuffler::flushSends (juce::AudioBuffer<float>& out, double delaySamples) noexcept
{
    if (sendCount < 1)
        return;
    fx.process (sendBlock[0], sendBlock[1], sendBlock[2], sendBlock[3], sendBlock[4], sendBlock[5], sendCount,
                delaySamples, delaySamples);
    for (int c = 0; c < std::min (2, out.getNumChannels()); ++c)
        juce::FloatVectorOperations::add (out.getWritePointer (c, sendFirst), sendBlock[4 + c], sendCount);
    sendCount = 0;
}

// The block's sums into out from sample first on: the dry sum straight in
// while no send has sounded for five seconds, else all of them through the
// send effects. Most blocks are all one or the other and go over in bulk;
// the rest go sample by sample.
void Shuffler::mixOut (Pass& pass, juce::AudioBuffer<float>& out, int first, int count, double delaySamples) noexcept
{
    float* outLeft = out.getWritePointer (0);
    float* outRight = out.getNumChannels() > 1 ? out.getWritePointer (1) : nullptr;
    const float* sends[4] = { pass.reverb[0], pass.reverb[1], pass.delay[0], pass.delay[1] };
    const auto sounds = [&sends] (int k)
    { return sends[0][k] != 0.0f || sends[1][k] != 0.0f || sends[2][k] != 0.0f || sends[3][k] != 0.0f; };

    // Four samples at a time up to the first four that hold a send (a NaN
    // counts, as it does sample by sample).
    int firstSend = 0;
    for (; firstSend + 4 <= count; firstSend += 4)
    {
        Floats x[4];
        for (int c = 0; c < 4; ++c)
            std::memcpy (&x[c], sends[c] + firstSend, sizeof (Floats));
        const Floats zero {};
        const Ints any = (x[0] != zero) | (x[1] != zero) | (x[2] != zero) | (x[3] != zero);
        if ((any[0] | any[1] | any[2] | any[3]) != 0)
            break;
    }
    while (firstSend < count && ! sounds (firstSend))
        ++firstSend;
    int lastSend = firstSend < count ? count - 1 : -1;
    while (lastSend >= firstSend && ! sounds (lastSend))
        --lastSend;

    const int tailLength = (int) (5.0 * sampleRate);
    int k = 0;
    if (sendTail < 1)
    {
        // Up to the first send the dry sum goes straight out.
        for (int i = 0; i < firstSend; ++i)
            outLeft[first + i] += pass.dry[0][i];
        if (outRight != nullptr)
            for (int i = 0; i < firstSend; ++i)
                outRight[first + i] += pass.dry[1][i];
        k = firstSend;
    }
    // From k on every sample goes to the send block when the tail cannot run
    // out inside the block.
    if (k < count && tailLength > count && (k == firstSend || sendTail > count - k))
    {
        const int from = k;
        const float* rows[6] = { sends[0], sends[1], sends[2], sends[3], pass.dry[0], pass.dry[1] };
        while (k < count)
        {
            if (sendCount == 0)
                sendFirst = first + k;
            const int m = std::min (count - k, 256 - sendCount);
            for (int c = 0; c < 6; ++c)
                std::copy_n (rows[c] + k, m, sendBlock[c] + sendCount);
            sendCount += m;
            k += m;
            if (sendCount == 256)
                flushSends (out, delaySamples);
        }
        sendTail = lastSend >= from ? tailLength - (count - lastSend) : sendTail - (count - from);
        return;
    }

    for (; k < count; ++k)
    {
        const int i = first + k;
        const float dry[2] = { pass.dry[0][k], pass.dry[1][k] };
        if (sounds (k))
            sendTail = tailLength;
        if (sendTail < 1)
        {
            outLeft[i] += dry[0];
            if (outRight != nullptr)
                outRight[i] += dry[1];
        }
        else
        {
            if (sendCount == 0)
                sendFirst = i;
            const float values[6] = { sends[0][k], sends[1][k], sends[2][k], sends[3][k], dry[0], dry[1] };
            for (int c = 0; c < 6; ++c)
                sendBlock[c][sendCount] = values[c];
            ++sendCount;
            --sendTail;
            if (sendCount == 256 || sendTail == 0)
                flushSends (out, delaySamples);
            if (sendTail == 0)
                fx.reset();
        }
    }
}

// The samples from k on over which the step logic would change nothing: the
// position stays inside the step it is in and goes forward, and reaches
// neither the step's next hit nor its next stutter piece. Over them only the
// position moves on; returns the first sample that needs the step logic.
int Shuffler::quietRun (Pass& pass, double& p, int k, int count) noexcept
{
    const int n = pass.n;
    const int step = lastStep;
    if (step < 0 || step >= n || k >= count)
        return k;
    const int slice = playedSlice (step, n);
    const int word = playedWord (step);
    const bool rest = StepFx::has (word, StepFx::rest);
    const bool flavoured = ! rest && (word & StepFx::flavoured) != 0;
    const bool plain = ! rest && ! flavoured;
    const bool stuttering = flavoured && stutterLeft > 0;
    const double stepFrom = pass.stepStart (step);
    const double stepTo = pass.stepEnd (step);
    const double layoutFrom = pass.stepStart (slice >= 0 ? slice : step);
    const bool swung = swingOn();
    // Locals, so that the loop keeps them in registers.
    const double bps = pass.beatsPerSample;
    const double length = pass.length;
    const double limit = pass.beatLimit;
    const double swingNow = swing;
    const double unit = swingUnit;
    const double nextHit = nextHitBeat;
    const double nextPiece = stutterNext;

    const int begin = k;
    double previous = previousBeat;
    double x = p;
    // Whether the sample at beat w needs the step logic: it leaves the step,
    // goes back, or reaches the next hit or stutter piece.
    const auto leaves = [&] (double w)
    {
        return w < stepFrom || w >= stepTo || w < previous - 1.0e-9 || (plain && ! (w - stepFrom + layoutFrom < nextHit))
               || (stuttering && w >= nextPiece);
    };
    // Past a sample that passes, the position only goes up until it wraps,
    // and without swing every test is one the position passes up to a bound:
    // below the step's end, and below the next hit (its beat in the layout
    // grows with the position) or the next stutter piece. Up to that bound
    // only the position moves on. With swing there is no such bound.
    double bound = -noHit;
    if (! swung)
    {
        bound = limit;
        const auto lower = [&bound] (double b)
        {
            if (! (b >= bound))
                bound = b;
        };
        lower (std::nextafter (stepTo, -noHit));
        if (plain)
        {
            double top = nextHit - layoutFrom + stepFrom;
            for (int tries = 0; tries < 8 && ! (top - stepFrom + layoutFrom < nextHit); ++tries)
                top = std::nextafter (top, -noHit);
            lower (top - stepFrom + layoutFrom < nextHit ? top : -noHit);
        }
        if (stuttering)
            lower (std::nextafter (nextPiece, -noHit));
        if (! (bound == bound))
            bound = -noHit;
    }

    for (; k < count; ++k)
    {
        double w = swung ? unswing (x, swingNow, unit) : x;
        w = std::min (w, limit);
        if (leaves (w))
            break;
        previous = w;
        x += bps;
        if (x >= length)
        {
            x -= length;
            continue;
        }
        while (k + 1 < count && x <= bound)
        {
            ++k;
            previous = x;
            x += bps;
            if (x >= length)
            {
                x -= length;
                break;
            }
        }
    }
    p = x;
    if (k > begin)
    {
        pass.w = previous;
        previousBeat = previous;
        if (! plain)
            nextHitBeat = noHit;
    }
    return k;
}

void Shuffler::renderSample (Pass& pass, double p) noexcept
{
    const int n = pass.n;
    double w = swingOn() ? unswing (p, swing, swingUnit) : p;
    w = std::min (w, pass.beatLimit);
    pass.w = w;

    int step = lastStep;
    bool entered = false;
    if (step < 0 || step >= n || w < pass.stepStart (step) || w >= pass.stepEnd (step))
    {
        step = 0;
        for (int i = 1; i < n; ++i)
            if (pass.stepStart (i) <= w)
                step = i;
        entered = true;
    }
    // A wrap or jump back inside one step (a one-step pattern's next pass)
    // enters it again, so it keeps sounding.
    if (w < previousBeat - 1.0e-9)
        entered = true;
    previousBeat = w;

    const int slice = playedSlice (step, n);
    const int word = playedWord (step);

    if (StepFx::has (word, StepFx::rest))
    {
        if (entered)
        {
            renderVoices (pass);
            lastStep = step;
            lastHit = -1;
            stutterLeft = 0;
            pullInForRest();
        }
        nextHitBeat = noHit;
    }
    else if ((word & StepFx::flavoured) != 0)
    {
        if (entered)
        {
            renderVoices (pass);
            startFlavoured (step, slice, word, p, pass.beatsPerSample, *pass.loop, *pass.map, false);
            setUpStutter (pass, step, word, w);
        }
        else if (stutterLeft > 0 && w >= stutterNext)
        {
            renderVoices (pass);
            --stutterLeft;
            stutterNext += stutterPiece;
            startFlavoured (step, slice, word, p, pass.beatsPerSample, *pass.loop, *pass.map, true);
        }
        nextHitBeat = noHit;
    }
    else
    {
        playHit (pass, step, slice, word, w, entered);
    }

}

// A plain step plays hit by hit; consecutive hits of audio that follows on
// carry on in one voice so they are not cut.
void Shuffler::playHit (Pass& pass, int step, int slice, int word, double w, bool entered) noexcept
{
    const auto& map = *pass.map;
    const int layoutSlice = slice >= 0 ? slice : step;
    const double q = w - pass.stepStart (step) + pass.stepStart (layoutSlice);
    if (! entered && q < nextHitBeat)
        return;
    // From here on the hit may start, move or stop voices.
    renderVoices (pass);

    const auto [firstHit, lastHitOfSlice] = pass.hitsOf (layoutSlice);
    if (lastHitOfSlice < firstHit) // a slice without hits plays nothing
    {
        lastStep = step;
        lastHit = -1;
        nextHitBeat = noHit;
        releaseCurrent();
        return;
    }
    int g = firstHit;
    while (g < lastHitOfSlice && map.hitBeats[(size_t) g + 1] <= q)
        ++g;
    nextHitBeat = g < lastHitOfSlice ? map.hitBeats[(size_t) g + 1] : noHit;
    if (entered)
        stutterLeft = 0;
    else if (g == lastHit)
        return;

    // A last hit may ring on over the rest steps after it.
    const int n = pass.n;
    double rest = 0.0;
    if (g == lastHitOfSlice && ! straight && n >= 2)
        for (int k = 1; k < n; ++k)
        {
            const int next = (step + k) % n;
            if (! StepFx::has (playedWord (next), StepFx::rest))
                break;
            rest += pass.stepEnd (next) - pass.stepStart (next);
        }

    lastStep = step;
    lastHit = g;
    if (slice < 0)
    {
        releaseCurrent();
        return;
    }

    const double pitch = (read (stepInFill, step) != 0 && ! straight ? fillPitch.load() : transpose.load())
                         + read (slicePitch, slice);
    const double rate = pass.loop->sampleRate / sampleRate * std::pow (2.0, std::clamp (pitch, -24.0, 24.0) / 12.0);
    const double bps = pass.beatsPerSample;

    const double sliceStart = map.startSamples[(size_t) slice];
    const double sliceEnd = sliceStart + map.lengths[(size_t) slice];
    const double hitStart = map.hitSamples[(size_t) g];
    double hitEnd = g < lastHitOfSlice ? map.hitSamples[(size_t) g + 1] : sliceEnd;
    if (rest > 0.0 && rate > 0.0 && (int) map.sliceClass.size() >= map.slices() && hitEnd >= sliceEnd - 0.5)
    {
        double unclassed = 0.0;
        for (int s = slice + 1; s < map.slices() && s < (int) map.lengths.size() && map.classOf (s) == Bone::none; ++s)
            unclassed += map.lengths[(size_t) s];
        hitEnd += std::min ({ rest / bps * rate, unclassed, 0.5 * map.lengths[(size_t) slice] });
    }

    const double startPos = (q - map.hitBeats[(size_t) g]) / bps * rate + hitStart;
    // The time left for this hit, in real time: under swing a pattern beat
    // does not last one beat, and a hit that outlasts its material must fade
    // before it reads into the next slice.
    const double remaining = std::min (pass.stepEnd (step) - w, nextHitBeat - q) + rest;
    const double remainingSamples =
        (swingOn() ? swingForward (w + remaining, swing, swingUnit) - swingForward (w, swing, swingUnit) : remaining) / bps;
    const double releaseAt = remainingSamples > (hitEnd - startPos) / rate + 2.0
                                 ? std::max (hitEnd - fadeLong * rate, startPos)
                                 : hitEnd + 2.0 * rate;

    const int flags = word & ~StepFx::flavoured;
    const int db = read (sliceDb, slice);
    auto& current = voices[(size_t) voiceIndex];
    const bool releasing = current.fadeLeft > 0 && current.fadeStep < 0.0f;
    if (current.active && ! releasing && current.delay == 0 && std::abs (current.rate - rate) < 1.0e-9
        && current.flags == flags && current.db == db)
    {
        const double len = pass.audioSamples;
        double d = std::fmod (current.pos - startPos, len);
        if (d < 0.0)
            d += len;
        if (std::min (d, len - d) < 4.0 * rate + 1.0)
        {
            current.pos = startPos;
            current.end = hitEnd;
            current.releaseAt = releaseAt;
            return;
        }
    }

    releaseCurrent();
    if (startPos >= hitEnd)
        return;
    auto& v = takeSlot();
    v.active = true;
    v.pos = startPos;
    v.end = hitEnd;
    v.releaseAt = releaseAt;
    v.rate = rate;
    v.fade = 0.0f;
    v.fadeLeft = fadeShort;
    v.fadeStep = 1.0f / (float) fadeShort;
    setMix (v, word, slice);
}
