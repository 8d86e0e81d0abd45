#include "processor/PluginProcessor.h"
#include "processor/BlockTransport.h"

#include <cmath>

namespace
{
float load (const std::atomic<float>* value) noexcept
{
    return value->load (std::memory_order_relaxed);
}
} // namespace

void VantorikProcessor::renderDice (juce::AudioBuffer<float>& buffer, const BlockTransport& t) noexcept
{
    const int n = buffer.getNumSamples();
    buffer.clear();
    dicedThisBlock = false;

    if (audioLoop == nullptr || audioSliceMap == nullptr || ! (audioSliceMap->lengthBeats > 0.0))
        return;
    if (audioSliceMap->id != liveTablesMapId.load())
    {
        // Tables for another map: only after a stalled host made the message
        // side copy them in itself (see LiveUse). The dice sits this block
        // out and starts afresh.
        nextRenderBeat = startAfresh;
        return;
    }

    if (bypassFull)
    {
        stopDice();
        return;
    }

    const LoopData& loopNow = *audioLoop;
    const SliceMap& map = *audioSliceMap;
    const bool straightNow = playStraight.load();

    double tempo = 120.0;
    if (t.bpm > 0.0 && (t.playing || ! straightNow))
        tempo = t.bpm;
    else if (loopNow.audio.getNumSamples() > 0)
        tempo = loopNow.beats * 60.0 * loopNow.sampleRate / loopNow.audio.getNumSamples();
    renderTempo = tempo;
    const double bps = tempo / 60.0 / sampleRate;

    if (straightNow != lastPlayStraight)
    {
        lastPlayStraight = straightNow;
        shuffler.reset();
        nextRenderBeat = startAfresh;
    }
    shuffler.straight = straightNow;

    shuffler.swing = juce::jlimit (0.5, 0.75, (double) load (live.swing) / 100.0);
    shuffler.swingUnit = audioCut.load() >= 2 ? 0.5 : 0.25;
    shuffler.transpose = juce::jlimit (-24.0f, 24.0f, load (live.transpose));
    shuffler.fx.amount = juce::jlimit (0.0f, 1.0f, (chaos01() - 0.3f) / 0.7f);
    shuffler.fx.delayIntoReverb = load (live.reverb) > 0.5f;

    double position = 0.0;
    double latencyBeats = 0.0;
    if (t.playing)
    {
        // Without a host tempo the song beat comes from the song time at the
        // tempo the dice plays, so one tempo gives both the position and the
        // beats per sample and the blocks join up.
        const double songBeat = t.bpm > 0.0 ? t.ppq : (t.hasTime ? t.seconds : t.ppq * 0.5) * tempo / 60.0;
        // The beat heard now, given how late the track arrives.
        const double heard = songBeat - load (live.trackdelay) * 0.001 * tempo / 60.0;
        if (! straightNow && drive.latency() > 0)
            latencyBeats = drive.latency() * bps;
        position = heard + latencyBeats;
        freeRunBeat = 0.0;
    }
    else if (straightNow)
    {
        position = freeRunBeat;
        freeRunBeat += n * bps;
    }
    else
    {
        if (diceRunning.load())
        {
            shuffler.reset();
            diceRunning = false;
            nextRenderBeat = startAfresh;
        }
        freeRunBeat = 0.0;
        return;
    }
    diceRunning = true;
    dicedThisBlock = true;

    heardBeat = position - latencyBeats;
    beatsPerSample = bps;

    const double length = map.lengthBeats;
    if (! (std::abs (position - nextRenderBeat) <= 0.02))
        startAfreshAt (position, bps, straightNow);

    for (int done = 0; done < n;)
    {
        const double x = position + done * bps;
        const double pass = std::floor (x / length + 1.0e-9);
        if (pass != lastPass)
        {
            lastPass = pass;
            if (! straightNow && ! keepOn() && ! lite)
                rollAtPass (map);
        }
        if (! straightNow)
            planFill (x, map);

        const double inLoop = std::max (x - pass * length, 0.0);
        const double toLoopEnd = std::ceil ((length - inLoop) / bps);
        const double toBarLine =
            std::max (1.0, std::ceil (((std::floor (x / 4.0 + 1.0e-9) + 1.0) * 4.0 - x) / bps - 1.0e-9));
        int count = (int) std::min ({ toLoopEnd, toBarLine, (double) (n - done) });
        if (toLoopEnd <= 0.0)
            count = 1;

        shuffler.render (buffer, done, count, inLoop, bps, loopNow, map);
        reportHeardFill();
        done += count;
    }
    nextRenderBeat = position + n * bps;
}

void VantorikProcessor::startAfreshAt (double position, double bps, bool straightNow) noexcept
{
    const LoopData& loopNow = *audioLoop;
    const SliceMap& map = *audioSliceMap;
    const double length = map.lengthBeats;

    playbackRestarts.fetch_add (1);
    shuffler.reset();
    drive.reset();
    lastFillBar = noFillBar;
    pendingFillWaiting = false;
    // The pass playback starts in is not a new one.
    lastPass = std::floor (position / length + 1.0e-9);

    // The drive's output runs `latency` samples behind: feed it the lead-in
    // now so the first heard samples are not its empty delay line.
    const int latency = drive.latency();
    if (straightNow || latency <= 0 || latency > primeBuffer.getNumSamples())
        return;
    primeBuffer.clear();
    double from = position - latency * bps;
    from -= std::floor (from / length) * length;
    if (from >= length)
        from = 0.0;
    shuffler.render (primeBuffer, 0, latency, from, bps, loopNow, map);
    primeBuffer.applyGain (0, latency, trimGain.getCurrentValue());
    drive.process (primeBuffer, latency, driveAmount());
}

void VantorikProcessor::stopDice() noexcept
{
    if (diceRunning.exchange (false))
        shuffler.reset();
    nextRenderBeat = startAfresh;
}

void VantorikProcessor::rollAtPass (const SliceMap& map) noexcept
{
    const int passes = passCount.fetch_add (1) + 1;
    // Float comparisons, so that CHAOS 35 % and 70 % fall into the upper band.
    const float chaos = chaos01();
    const double beats = chaos < 0.35f ? 16.0 : chaos < 0.7f ? 8.0 : 4.0;
    double every = std::round (beats / std::max (map.lengthBeats, 0.25));
    if (every < 2.0)
        every = 1.0;
    if (passes < every)
        return;

    // While the message side copies new tables in, that copy is the new
    // pattern; this pass rolls nothing.
    if (! liveTablesWritable)
        return;
    passCount = 0;
    beginLiveWrite();
    shuffler.roll (chaos, takeRollSeed(), &map, grooveOn(), flavours());
    endLiveWrite();
    changeCount.fetch_add (1);
}
