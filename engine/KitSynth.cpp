/*
 * Builds a one-bar drum loop from arithmetic alone: render sizes a silent stereo bar from the
 * kit's tempo, takes the hit list from pattern and mixes each hit in through addDrum, which runs a
 * fresh Voice sample by sample. One noise generator passes through all the hits, so changing a
 * hit's length, order or use of noise alters the noise of those after it. The finished mix is
 * scaled by its peak and softly saturated. Kit numbers index the defs table unchecked, so they
 * must stay within 0 to 5.
 */
#include "engine/KitSynth.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

long nearest (double x)
{
    return std::lround (x);
}

// Longest a hit of each voice may ring, in samples at 48 kHz.
int lengthLimit (Drum drum)
{
    switch (drum)
    {
        case Drum::kick: return 28800;
        case Drum::snare: return 14400;
        case Drum::ghost: return 5760;
        case Drum::hat: return 5760;
        case Drum::openHat: return 16800;
        case Drum::rim: return 5760;
        case Drum::clap: return 14400;
    }
    return 0;
}

bool usesNoise (Drum drum)
{
    // The kick's click lasts only 3 ms, yet it draws a noise value for each sample it renders,
    // 28800 when uncut. Stopping the draws earlier would shift the noise of the hits that follow.
    return drum != Drum::rim;
}

// One voice's running state; every hit starts from zero.
struct Voice
{
    Drum drum;
    // Summed and never wrapped: the rim also takes the sine of 0.47 times this, which would jump
    // if 2 pi were subtracted.
    double phase = 0.0;
    float y = 0.0f;
    // Updated by addDrum after each sample, so w - previousNoise is the step between neighbouring
    // noise values, which thins out the low end.
    float previousNoise = 0.0f;

    // Sample n of the hit, before its gain.
    float sample (int n, float w)
    {
        const double t = n / KitSynth::rate;
        switch (drum)
        {
            case Drum::kick:
            {
                // The pitch falls from 166 Hz towards 46 Hz and is near 90 Hz after 30 ms. Adding
                // one step per sample keeps the sine continuous while the frequency moves.
                phase += twoPi * (46.0 + 120.0 * std::exp (-t / 0.03)) / KitSynth::rate;
                double v = std::exp (-t / 0.26) * std::sin (phase);
                if (t < 0.003)
                    v += (1.0 - t / 0.003) * 0.4 * w;
                return (float) std::tanh (1.6 * v);
            }
            case Drum::snare:
            case Drum::ghost:
            {
                phase += twoPi * 190.0 / KitSynth::rate;
                // A one-pole low-pass: y moves 45% of the way to the differenced noise each
                // sample, which softens the top end.
                y = y + 0.45f * ((w - previousNoise) - y);
                const auto out = (float) (0.55 * std::sin (phase) * std::exp (-t / 0.06) + 0.7 * y * std::exp (-t / 0.13));
                return drum == Drum::ghost ? out * 0.35f : out;
            }
            case Drum::hat:
            case Drum::openHat:
            {
                // Feeding the last output back with a minus sign favours fast alternation, so this
                // brightens the noise where the snare's filter smooths it.
                y = (w - previousNoise) - 0.2f * y;
                const double decay = drum == Drum::hat ? 0.03 : 0.16;
                return (float) (0.35 * y * std::exp (-t / decay));
            }
            case Drum::rim:
            {
                phase += twoPi * 1750.0 / KitSynth::rate;
                return (float) (0.5 * (std::sin (phase) + 0.6 * std::sin (0.47 * phase)) * std::exp (-t / 0.018));
            }
            case Drum::clap:
            {
                y = y + 0.35f * ((w - previousNoise) - y);
                // Three 9 ms bursts 11 ms apart over a 150 ms tail.
                double e = 0.6 * std::exp (-t / 0.15);
                // At 12 ms the first burst is over and the second is 1 ms old, so e is 0.6 *
                // exp(-0.08) + exp(-1/3), about 1.27.
                for (const double burst : { 0.0, 0.011, 0.022 })
                    if (t >= burst && t < burst + 0.009)
                        e += std::exp (-(t - burst) / 0.003);
                return (float) (y * e);
            }
        }
        return 0.0f;
    }
};

void addRow (std::vector<KitSynth::Hit>& hits, Drum drum, std::initializer_list<double> positions, float gain, float pan)
{
    for (const double position : positions)
        hits.push_back ({ drum, position, gain, pan });
}
} // namespace

void KitSynth::addDrum (juce::AudioBuffer<float>& buffer, Drum drum, double seconds, float gain, float pan, Rng& rng)
{
    const long start = nearest (seconds * rate);
    const long room = (long) buffer.getNumSamples() - start;
    // A hit that can't be placed returns before drawing any noise, so it leaves the generator
    // untouched for the next one.
    if (start < 0 || room <= 0 || buffer.getNumChannels() < 2)
        return;
    const int count = (int) std::min<long> (lengthLimit (drum), room);

    float toLeft = 0.70710677f;
    float toRight = 0.70710677f;
    // The centre marker is compared exactly, so pass the constant itself. Other pans must lie in 0
    // to 1, as both roots need a non-negative argument; 0.65 gives about 0.59 left and 0.81 right,
    // whose squares sum to 1.
    if (pan != centred)
    {
        toLeft = std::sqrt (1.0f - pan);
        toRight = std::sqrt (pan);
    }

    auto* left = buffer.getWritePointer (0, (int) start);
    auto* right = buffer.getWritePointer (1, (int) start);
    Voice voice { drum };
    for (int n = 0; n < count; ++n)
    {
        const float w = usesNoise (drum) ? rng.next() : 0.0f;
        const float out = voice.sample (n, w) * gain;
        voice.previousNoise = w;
        // Added, not assigned, because tails of earlier hits may still be sounding here.
        left[n] += out * toLeft;
        right[n] += out * toRight;
    }
}

std::vector<KitSynth::Hit> KitSynth::pattern (int kit)
{
    // Hits are grouped by drum, not sorted by time. Reordering them keeps the rhythm but changes
    // the sound, since each takes the next stretch of noise.
    std::vector<Hit> hits;
    switch (kit)
    {
        case 0:
            addRow (hits, Drum::kick, { 0, 3.12, 10 }, 0.9f, centred);
            addRow (hits, Drum::snare, { 4, 12 }, 0.9f, centred);
            addRow (hits, Drum::ghost, { 7.12, 9.12, 15.12 }, 1.0f, centred);
            for (int p = 0; p < 16; p += 2)
                addRow (hits, Drum::hat, { (double) p }, p % 4 == 0 ? 0.9f : 0.6f, 0.65f);
            addRow (hits, Drum::openHat, { 14 }, 0.6f, 0.65f);
            break;
        case 1:
            addRow (hits, Drum::kick, { 0, 7.18, 10 }, 0.95f, centred);
            addRow (hits, Drum::snare, { 4, 12 }, 1.0f, centred);
            addRow (hits, Drum::hat, { 0, 2, 4, 6, 8, 10, 12, 14 }, 0.7f, 0.4f);
            addRow (hits, Drum::rim, { 15.18 }, 0.5f, centred);
            break;
        case 2:
            addRow (hits, Drum::kick, { 0, 4, 8, 12 }, 1.0f, centred);
            addRow (hits, Drum::openHat, { 2, 6, 10, 14 }, 0.7f, 0.625f);
            addRow (hits, Drum::clap, { 4, 12 }, 0.7f, centred);
            addRow (hits, Drum::hat, { 1, 3, 5, 7, 9, 11, 13, 15 }, 0.35f, 0.35f);
            break;
        case 3:
            addRow (hits, Drum::kick, { 0, 10 }, 0.9f, centred);
            addRow (hits, Drum::snare, { 4, 12 }, 1.0f, centred);
            // Ghost strokes are already scaled by 0.35 in Voice, so a gain of 1.2 still leaves
            // them at 0.42 of the snare's raw level.
            addRow (hits, Drum::ghost, { 7, 9, 14, 15 }, 1.2f, centred);
            for (int p = 0; p < 16; ++p)
                addRow (hits, Drum::hat, { (double) p }, p % 2 == 0 ? 0.55f : 0.35f, 0.6f);
            break;
        case 4:
            addRow (hits, Drum::kick, { 0, 6, 11 }, 1.0f, centred);
            addRow (hits, Drum::clap, { 8 }, 0.9f, centred);
            addRow (hits, Drum::hat, { 0, 2, 4, 6, 8, 10 }, 0.6f, 0.6f);
            // The bar ends with two four-stroke rolls.
            addRow (hits, Drum::hat, { 12, 12.25, 12.5, 12.75, 13, 13.25, 13.5, 13.75 }, 0.45f, 0.6f);
            addRow (hits, Drum::hat, { 14, 15 }, 0.6f, 0.6f);
            break;
        case 5:
            addRow (hits, Drum::kick, { 0, 7.3, 10 }, 0.95f, centred);
            addRow (hits, Drum::snare, { 4, 12 }, 0.9f, centred);
            addRow (hits, Drum::rim, { 3.3, 11.3 }, 0.6f, centred);
            // The odd sixteenths come 0.3 of a sixteenth late, and louder.
            for (int p = 0; p < 16; ++p)
                addRow (hits, Drum::hat, { p % 2 == 0 ? (double) p : p + 0.3 }, p % 2 == 0 ? 0.3f : 0.5f, 0.375f);
            break;
        default:
            break;
    }
    return hits;
}

int KitSynth::barLength (int kit)
{
    // Kit 0 at 96 BPM: four beats of 0.625 s make 2.5 s, or 120000 samples.
    return (int) nearest (4.0 * (60.0 / defs[(size_t) kit].tempo) * rate);
}

int KitSynth::hitStart (int kit, double position)
{
    const double sixteenth = (60.0 / defs[(size_t) kit].tempo) * 0.25;
    // Multiplies in the same order as render and addDrum together, so both round to the same
    // sample. In kit 0 a sixteenth is 7500 samples, which puts position 3.12 at 23400.
    return (int) nearest (position * sixteenth * rate);
}

juce::AudioBuffer<float> KitSynth::render (int kit)
{
    juce::AudioBuffer<float> bar (2, barLength (kit));
    bar.clear();

    const double sixteenth = (60.0 / defs[(size_t) kit].tempo) * 0.25;
    auto rng = Rng::forKit (kit);
    for (const auto& hit : pattern (kit))
        addDrum (bar, hit.drum, hit.position * sixteenth, hit.gain, hit.pan, rng);

    // One peak for both channels, so scaling doesn't shift the stereo balance.
    const float peak = std::max (bar.getMagnitude (0, 0, bar.getNumSamples()), bar.getMagnitude (1, 0, bar.getNumSamples()));
    // A silent bar skips the division by zero. Otherwise tanh lifts quieter samples relative to
    // the peak: one at half the peak ends near 0.40, against about 0.63 for the peak itself.
    if (peak > 0.0f)
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* samples = bar.getWritePointer (ch);
            for (int i = 0; i < bar.getNumSamples(); ++i)
                samples[i] = std::tanh (1.2f * samples[i] / peak) * 0.75f;
        }
    return bar;
}
