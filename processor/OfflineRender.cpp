#include "engine/Log.h"
#include "processor/PluginProcessor.h"
#include "processor/WavWriter.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace
{
// A render happens inside a drag, all of it in memory twice over: its kept
// length is held to 128 s at 48 kHz (about 150 MB of work buffers at most).
// A fill cycle that would need longer falls back to a single pass.
constexpr juce::int64 maxRenderSamples = 128 * 48000;

struct RenderLength
{
    double beats = 0.0;
    juce::int64 samples = 0;
};

// The shortest number of whole passes (at most 64) that is also a whole
// number of fill cycles and holds every saved fill once; one pass when FILL
// EVERY is off, when no such count exists, or when it would be too long.
RenderLength renderLength (double passBeats, int fillEvery, int savedFills, double beatsPerSample)
{
    const auto samplesFor = [beatsPerSample] (double beats) { return (juce::int64) std::llround (beats / beatsPerSample); };

    auto beats = passBeats;
    if (fillEvery > 0)
    {
        const auto cycle = 4.0 * fillEvery;
        for (int i = 1; i <= 64; ++i)
        {
            const auto total = i * passBeats;
            const auto rest = std::fmod (total, cycle);
            if ((rest < 1.0e-6 || rest > cycle - 1.0e-6) && total >= savedFills * cycle - 1.0e-6)
            {
                if (samplesFor (total) <= maxRenderSamples)
                    beats = total;
                break;
            }
        }
    }
    return { beats, std::min (samplesFor (beats), maxRenderSamples) };
}

// Halves go to the even number: 127.5 is 128, 126.5 is 126.
int tempoInName (double tempo)
{
    const auto mode = std::fegetround();
    std::fesetround (FE_TONEAREST);
    const auto rounded = std::nearbyint (tempo);
    std::fesetround (mode);
    return (int) rounded;
}
// Beside the captures folder while tests redirect it, else in Music.
juce::File rendersFolder()
{
    if (VantorikProcessor::captureFolderForTests.getFullPathName().isNotEmpty())
        return VantorikProcessor::captureFolderForTests.getSiblingFile ("VANTORIK Renders");
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("VANTORIK Renders");
}

// A fresh player for the given steps: each step plays its own code, and the
// slice settings that shape the sound come from the live player.
void setUpRenderPlayer (const VantorikProcessor& p, Shuffler& player, const std::vector<int>& steps)
{
    const auto count = std::min ((int) steps.size(), Shuffler::maxSteps);
    for (int i = 0; i < Shuffler::maxSteps; ++i)
        player.stepSlice[(size_t) i].store (i, std::memory_order_relaxed);
    player.steps.store (count);
    player.lastStep = -1;

    // Only what shapes the sound is taken from the live player: the always
    // masks matter only to rolls, and this player never rolls.
    for (int k = 0; k < count; ++k)
    {
        const auto i = (size_t) k;
        player.stepSlice[i].store (StepCode::sliceOf (steps[i]), std::memory_order_relaxed);
        player.stepFx[i].store (StepCode::wordOf (steps[i]), std::memory_order_relaxed);
        player.sliceSkipped[i].store (p.shuffler.sliceSkipped[i].load (std::memory_order_relaxed), std::memory_order_relaxed);
        player.slicePitch[i].store (juce::jlimit (-12, 12, p.shuffler.slicePitch[i].load (std::memory_order_relaxed)),
                                    std::memory_order_relaxed);
        player.sliceDb[i].store (juce::jlimit (-24, 12, p.shuffler.sliceDb[i].load (std::memory_order_relaxed)),
                                 std::memory_order_relaxed);
        player.sliceNever[i].store (p.shuffler.sliceNever[i].load (std::memory_order_relaxed) & 0x1FF,
                                    std::memory_order_relaxed);
    }

    player.swing = juce::jlimit (0.5, 0.75, (double) p.raw ("swing")->load() / 100.0);
    player.swingUnit = p.cutIndex() < 2 ? 0.25 : 0.5;
    player.transpose.store (juce::jlimit (-24.0f, 24.0f, p.raw ("transpose")->load()));
    player.fx.amount = juce::jlimit (0.0f, 1.0f, (p.chaos01() - 0.3f) / 0.7f);
    player.fx.delayIntoReverb = p.raw ("reverb")->load() > 0.5f;
}
} // namespace

juce::File VantorikProcessor::renderPattern (const std::vector<int>& steps, int bone)
{
    const juce::ScopedLock sl (messageLock);
    move (Log::fmt ("DRAG WAV: bone %d", bone));

    const auto rendered = renderPatternAudio (steps, bone);
    if (rendered.audio.getNumSamples() < 1)
        return {};

    const auto folderForRenders = rendersFolder();
    if (! folderForRenders.createDirectory())
        return {};
    const auto name = rendered.source->name.replaceCharacter ('/', '-') + " " + juce::String (tempoInName (rendered.tempo))
                      + " BPM roll " + juce::String (bone) + (rendered.withFills ? " with fills" : "");
    auto file = folderForRenders.getChildFile (name + ".wav");
    if (file.exists())
        file = folderForRenders.getNonexistentChildFile (name, ".wav", true);
    return writeWav (file, rendered.audio, rendered.sampleRate) ? file : juce::File();
}

VantorikProcessor::RenderedPattern VantorikProcessor::renderPatternAudio (const std::vector<int>& steps, int bone)
{
    const juce::ScopedLock sl (messageLock);
    const juce::ScopedNoDenormals noDenormals;

    const auto source = loopCopy();
    const auto map = sliceMapCopy();
    if (source == nullptr || map == nullptr || map->slices() != (int) steps.size() || map->lengthBeats <= 0.0)
        return {};

    const auto sourceSamples = source->audio.getNumSamples();
    auto tempo = renderTempo.load();
    if (! (tempo > 0.0))
        tempo = sourceSamples > 0 ? source->beats * 60.0 * source->sampleRate / sourceSamples : 120.0;
    const double rate = sampleRate > 0.0 ? sampleRate.load() : 48000.0;
    const auto bps = tempo / 60.0 / rate;

    std::vector<SavedFill> fills;
    for (const auto& entry : pile)
        if (entry.id == bone && entry.steps == steps)
            fills = entry.fills;

    const auto passBeats = map->lengthBeats;
    const auto fillEvery = fillEveryBars();
    const auto length = renderLength (passBeats, fillEvery, (int) fills.size(), bps);
    if (length.samples < 1)
        return {};

    auto player = std::make_unique<Shuffler>();
    player->prepare (rate);
    setUpRenderPlayer (*this, *player, steps);

    Drive driveStage;
    driveStage.prepare (rate, 512);
    const auto amount = driveAmount();
    const auto latency = amount > 0.0f ? driveStage.latency() : 0;

    const auto kept = (int) length.samples;
    // Allocated zeroed: memory fresh from the system comes zeroed at no cost,
    // where clearing it afterwards would write all of it once more.
    juce::AudioBuffer<float> work;
    work.setSize (2, latency + 2 * kept, false, true);

    if (fillEvery == 0)
    {
        player->render (work, 0, work.getNumSamples(), 0.0, bps, *source, *map);
    }
    else
    {
        // In pieces cut at every pass start and every four-beat line, as the
        // live playback cuts them, so that each bar's fill starts where the
        // song would start it.
        juce::Random random ((juce::int64) bone * 7919 + 17);
        const auto cycle = 4.0 * fillEvery;
        const auto total = work.getNumSamples();
        int lastBar = std::numeric_limits<int>::min();
        for (int done = 0; done < total;)
        {
            const auto x = done * bps;
            const auto pass = std::floor (x / passBeats + 1.0e-9);
            const auto bar = std::floor (x * 0.25 + 1.0e-9);
            if ((int) bar != lastBar)
            {
                lastBar = (int) bar;
                const auto plan = fillFor (bar, passBeats, random);
                if (plan.active)
                {
                    auto fill = SavedFill { (float) plan.amount, plan.pitch, plan.seed };
                    double fillAmount = plan.amount;
                    if (! fills.empty())
                    {
                        const auto index = (int) std::floor (std::fmod (bar * 4.0, length.beats) / cycle + 1.0e-9);
                        fill = fills[(size_t) (index % (int) fills.size())];
                        fillAmount = fill.amount;
                    }
                    player->setFill (plan.fillStart, plan.fillEnd, plan.barStart, fillAmount, fill.seed, map.get(),
                                     flavours(), fill.pitch);
                }
                else
                {
                    for (auto& flag : player->stepInFill)
                        flag.store (0, std::memory_order_relaxed);
                }
            }

            const auto inPass = std::max (x - pass * passBeats, 0.0);
            const auto toEnd = (juce::int64) std::ceil ((passBeats - inPass) / bps);
            const auto toBar = std::max ((juce::int64) 1,
                                         (juce::int64) std::ceil (((bar + 1.0) * 4.0 - x) / bps - 1.0e-9));
            auto piece = toEnd <= 0 ? (juce::int64) 1 : std::min (toEnd, toBar);
            piece = std::min (piece, (juce::int64) (total - done));
            player->render (work, done, (int) piece, inPass, bps, *source, *map);
            done += (int) piece;
        }
    }

    work.applyGain (trimTarget());
    if (amount > 0.0f)
        driveStage.process (work, work.getNumSamples(), amount);

    // The kept run is handed on where it lies, with the work buffer that
    // holds it: no copy.
    RenderedPattern rendered;
    rendered.tempo = tempo;
    rendered.sampleRate = rate;
    rendered.source = source;
    rendered.withFills = fillEvery > 0;
    rendered.work = std::move (work);
    rendered.audio = juce::AudioBuffer<float> (rendered.work.getArrayOfWritePointers(), 2, latency + kept, kept);
    return rendered;
}
