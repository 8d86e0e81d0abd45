#include "engine/Shuffler.h"

#include "engine/ShufflerPass.h"
#include "engine/VoiceRead.h"

#include <algorithm>
#include <cmath>


// The voices: slot choice, mix set-up, release and their work over a run of
// output samples (the loop read itself is in VoiceRead.cpp).

namespace
{
bool isReleasing (const Shuffler::Voice& v) noexcept
{
    return v.fadeLeft > 0 && v.fadeStep < 0.0f;
}
} // namespace

Shuffler::Voice& Shuffler::takeSlot() noexcept
{
    int slot = (voiceIndex + 1) % 3;
    for (int i = 0; i < 3; ++i)
        if (! voices[(size_t) i].active)
        {
            slot = i;
            break;
        }
    voiceIndex = slot;
    return voices[(size_t) slot];
}

void Shuffler::releaseCurrent() noexcept
{
    releaseVoice (voices[(size_t) voiceIndex]);
}

void Shuffler::releaseVoice (Voice& v) noexcept
{
    if (! v.active || isReleasing (v))
        return;
    // A voice still waiting, or one that has not faded in at all, has nothing
    // to fade out: it ends here rather than jump back to full level later.
    if (v.delay > 0 || v.fade <= 0.0f)
    {
        v = Voice {};
        return;
    }
    v.fadeLeft = fadeLong;
    v.fadeStep = -v.fade / (float) fadeLong;
    const double last = audioLength - 1;
    if (v.rate >= 0.0)
        v.mirror = v.wrapOk && v.pos > last ? v.pos : last;
    else
        v.mirror = std::min (0.0, v.pos);
}

void Shuffler::setMix (Voice& v, int word, int slice) const noexcept
{
    v.flags = word & ~StepFx::flavoured;
    v.db = read (sliceDb, slice);

    const double position = StepFx::panPosition (word);
    v.gainLeft = position > 0.0 ? (float) std::cos (position * juce::MathConstants<double>::halfPi) : 1.0f;
    v.gainRight = position < 0.0 ? (float) std::cos (-position * juce::MathConstants<double>::halfPi) : 1.0f;

    const bool dropped = StepFx::has (word, StepFx::dropped);
    const double gain = v.db == 0 ? 1.0 : v.db < -99 ? 0.0 : std::pow (10.0, 0.05 * v.db);
    v.level = dropped ? 0.0f : (float) (quieter[StepFx::volumeOf (word)] * gain);
    v.reverbSend = ! dropped && StepFx::has (word, StepFx::reverb) ? 0.55f : 0.0f;
    v.delaySend = ! dropped && StepFx::has (word, StepFx::delay) ? 0.5f : 0.0f;

    const int type = StepFx::filterOf (word);
    v.filtered = type != StepFx::filterNone;
    std::fill (std::begin (v.state), std::end (v.state), 0.0f);
    if (! v.filtered)
    {
        v.b0 = 1.0f;
        std::fill (std::begin (v.coeffs), std::end (v.coeffs), 0.0f);
        return;
    }
    const int strength = StepFx::strengthOf (word);
    const double corner = std::min (type == StepFx::lowPass ? lowCut[strength] : highCut[strength], 0.45 * sampleRate);
    const double w0 = juce::MathConstants<double>::twoPi * corner / sampleRate;
    const double cosW = std::cos (w0);
    const double alpha = std::sin (w0) / 1.8; // Q 0.9
    const double a0 = 1.0 + alpha;
    const double side = type == StepFx::lowPass ? (1.0 - cosW) / 2.0 / a0 : (1.0 + cosW) / 2.0 / a0;
    const double middle = type == StepFx::lowPass ? (1.0 - cosW) / a0 : -(1.0 + cosW) / a0;
    v.b0 = (float) side;
    v.coeffs[0] = (float) middle;
    v.coeffs[1] = (float) side;
    v.coeffs[2] = (float) (-2.0 * cosW / a0);
    v.coeffs[3] = (float) ((1.0 - alpha) / a0);
}

void Shuffler::renderVoices (Pass& pass) noexcept
{
    if (pass.voicesDone >= pass.at)
        return;
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].active)
            voiceRun (voices[i], kernels[i], pass, pass.voicesDone, pass.at);
    pass.voicesDone = pass.at;
}

// A voice over the samples [from, to) of the block: first where it reads and
// at what gain, sample by sample as the release and the fades go, then the
// read of all those positions in one call, then the filter and the mix.
void Shuffler::voiceRun (Voice& v, Kernel& kernel, Pass& pass, int from, int to) noexcept
{
    if (v.delay > 0)
    {
        const int wait = std::min (v.delay, to - from);
        v.delay -= wait;
        from += wait;
    }
    if (from >= to)
        return;

    const Voice mix = v; // the filter and the gains, kept should the voice end in the run
    const int length = pass.audioSamples;
    const double last = length - 1;
    double positions[Pass::block];
    float gains[Pass::block];
    const int room = to - from;
    int count = 0;
    while (count < room)
    {
        // Between its fades, inside the audio and short of its release a
        // voice only moves on; such stretches go in one tight loop.
        if (v.fadeLeft == 0)
        {
            const double rate = v.rate;
            const double releaseAt = v.releaseAt;
            const float gain = v.fade * v.level;
            double pos = v.pos;
            if (rate >= 0.0)
                for (; count < room && pos < releaseAt && pos <= last && pos >= 0.0; ++count)
                {
                    positions[count] = pos;
                    gains[count] = gain;
                    pos += rate;
                }
            else
                for (; count < room && pos > releaseAt && pos >= 0.0 && pos < length; ++count)
                {
                    positions[count] = pos;
                    gains[count] = gain;
                    pos += rate;
                }
            v.pos = pos;
            if (count == room)
                break;
        }

        double readPos = v.pos;
        if (v.rate >= 0.0)
        {
            if (v.pos >= v.releaseAt && ! isReleasing (v))
                releaseVoice (v);
            if (isReleasing (v))
            {
                if (v.pos > v.mirror)
                    readPos = 2.0 * v.mirror - v.pos;
            }
            else if (v.pos > last)
            {
                // Past the end of the audio: read on from its start only where
                // the loop itself goes on there, else mirror back from the end.
                v.wrapOk = straight || (v.flags == 0 && nextStepFollowsOn (pass));
                if (! v.wrapOk)
                    readPos = 2.0 * last - v.pos;
            }
        }
        else
        {
            if (v.pos <= v.releaseAt && ! isReleasing (v))
                releaseVoice (v);
            if (isReleasing (v) && v.pos < v.mirror)
                readPos = 2.0 * v.mirror - v.pos;
        }
        if (! v.active)
            break;

        // Mostly the position is inside the audio already, and fmod would return it unchanged.
        double x = readPos >= 0.0 && readPos < length ? readPos : std::fmod (readPos, (double) length);
        if (x < 0.0)
            x += length;
        if (! (x < length)) // a tiny negative remainder rounded up to the length
            x = 0.0;
        positions[count] = x;
        gains[count] = v.fade * v.level;
        ++count;

        v.pos += v.rate;
        if (v.fadeLeft > 0)
        {
            v.fade = std::clamp (v.fade + v.fadeStep, 0.0f, 1.0f);
            if (--v.fadeLeft == 0)
            {
                if (v.fadeStep < 0.0f)
                {
                    v = Voice {};
                    break;
                }
                v.fade = 1.0f;
                v.fadeStep = 0.0f;
            }
        }
    }
    if (count == 0)
        return;

    float yLeft[Pass::block], yRight[Pass::block];
    VoiceRead::readRun (kernel, pass.left, pass.right, length, positions, count, std::abs (mix.rate), yLeft, yRight);

    // The filter takes both channels in one pass: each sample waits on the
    // one before it, and the two channels' chains overlap. The mix after it
    // has no state and goes over the run in one sweep per channel.
    float state[4];
    std::copy (std::begin (mix.state), std::end (mix.state), state);
    float* const ys[2] = { yLeft, yRight };
    if (mix.filtered)
        for (int k = 0; k < count; ++k)
            for (int c = 0; c < 2; ++c)
            {
                const float in = ys[c][k];
                const float out = mix.b0 * in + state[c];
                state[c] = mix.coeffs[0] * in - mix.coeffs[2] * out + state[2 + c];
                state[2 + c] = mix.coeffs[1] * in - mix.coeffs[3] * out;
                ys[c][k] = out;
            }

    const float pans[2] = { mix.gainLeft, mix.gainRight };
    for (int c = 0; c < 2; ++c)
    {
        const float* const y = ys[c];
        const float pan = pans[c];
        float* const dry = pass.dry[c] + from;
        float* const reverb = pass.reverb[c] + from;
        float* const delay = pass.delay[c] + from;
        for (int k = 0; k < count; ++k)
        {
            const float o = gains[k] * pan * y[k];
            dry[k] += o;
            reverb[k] += mix.reverbSend * o;
            delay[k] += mix.delaySend * o;
        }
    }
    if (v.active)
        std::copy (std::begin (state), std::end (state), v.state);
}

bool Shuffler::nextStepFollowsOn (const Pass& pass) const noexcept
{
    const int next = lastStep < 0 ? 0 : (lastStep + 1) % pass.n;
    return resolveSkipping (read (stepSlice, next), pass.n) == 0 && read (stepFx, next) == 0;
}
