#include "engine/Capture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The song moved by more than this many beats against where the last block
// ended, and not by a whole number of bars give or take as much: a jump.
// A host loop coming round moves by whole bars and keeps the run.
constexpr double jumpTolerance = 0.02;

// Play that starts less than this many beats after a bar line counts from the
// bar line, so a late start still gives a whole first bar.
constexpr double lateStartBeats = 0.25;

constexpr float silencePeak = 0.00001f;

// Ring lengths are ints: rates beyond any real host's are refused rather than
// overflowing the length.
constexpr double highestSampleRate = 1.0e6;

[[nodiscard]] double positiveOr (double value, double fallback) noexcept
{
    return std::isfinite (value) && value > 0.0 ? value : fallback;
}

[[nodiscard]] int64_t ringIndex (int64_t position, int length) noexcept
{
    const auto r = position % length;
    return r < 0 ? r + length : r;
}

[[nodiscard]] bool isWholeNumber (double x) noexcept
{
    return std::abs (x - std::round (x)) < 1.0e-6;
}

// Sample counts from beat arithmetic. Absurd host values (a tempo near zero)
// could give numbers no int64 holds; they are pinned instead.
[[nodiscard]] int64_t toSamples (double x) noexcept
{
    constexpr double limit = 4.0e18;
    if (std::isnan (x))
        return 0;
    return std::llround (std::clamp (x, -limit, limit));
}

[[nodiscard]] double lastBarLine (double position, double beatsPerBar, double slack) noexcept
{
    return std::floor (position / beatsPerBar + slack) * beatsPerBar;
}
} // namespace

void Capture::prepare (double newSampleRate)
{
    const bool usable = std::isfinite (newSampleRate) && newSampleRate > 0.0 && newSampleRate <= highestSampleRate;
    const int newLength = usable ? (int) std::ceil (ringSeconds * newSampleRate) : 0;

    // A result still waiting for the timer lives in grabbed at the old size and
    // rate; read against new ones it would run past the buffer or play at the
    // wrong speed. Dropping it lets the recording's time-out ask again.
    if ((newLength != ringLength || newSampleRate != sampleRate) && resultReady.load())
    {
        grabError = nullptr;
        grabLength = 0;
        resultReady.store (false);
    }

    if (usable)
        sampleRate = newSampleRate;
    ringLength = newLength;
    ring.setSize (2, newLength, false, false, true);
    grabbed.setSize (2, newLength, false, false, true);
    ring.clear();

    written = 0;
    playStart = 0;
    jumpWritten = -1;
    grabEnd = -1;
    ppq = -1.0;
    playing = false;
    delivery = {};
}

bool Capture::busy() const noexcept
{
    return resultReady.load() || grabEnd >= 0 || delivery.active;
}

void Capture::feed (const juce::AudioBuffer<float>& block, int inputChannels, const Transport& transport,
                    int newDelaySamples) noexcept
{
    delaySamples.store (newDelaySamples);
    if (ringLength == 0)
        return;

    const int n = block.getNumSamples();
    const int inputs = std::min (inputChannels, block.getNumChannels());
    // A host that reports a tempo or a bar of 0 would stall the beat grid and
    // divide by zero; the block is then placed at the usual defaults.
    const double tempo = positiveOr (transport.bpm, 120.0);
    const double bar = positiveOr (transport.beatsPerBar, 4.0);
    const double position = std::isfinite (transport.ppq) ? transport.ppq : 0.0;

    if (inputs >= 1 && transport.playing && n > 0)
    {
        const double bps = tempo / 60.0 / sampleRate;
        if (playing)
        {
            const double diff = position - ppq;
            const double d = diff / bar;
            if (std::abs (diff) > jumpTolerance && std::abs (d - std::round (d)) * bar > jumpTolerance)
            {
                // A request still waiting for its bars is served from the run
                // that ends here, before the jump starts a new one.
                if (! busy() && ! requestBeforeJump.load())
                {
                    const int bars = requestBars.exchange (0);
                    if (bars > 0)
                        grab (bars, requestBack.load());
                }
                jumpWritten = written;
                jumpPlayStart = playStart;
                jumpSegmentStart = segmentStart;
                jumpPpq = ppq;
                jumpBpm = bpm;
                jumpBeatsPerBar = beatsPerBar;
                playStart = segmentStart = written;
            }
        }
        else
        {
            startRun (position, bps, bar);
        }

        channels.store (std::min (inputs, 2));
        writeRing (block, n);
        written += n;
        ppq = position + n * bps;
        bpm = tempo;
        beatsPerBar = bar;
    }

    playing = transport.playing;
    updateWholeBars (transport.playing);

    if (! busy())
        serveRequest (transport.playing);

    if (grabEnd >= 0 && ! delivery.active && ! (transport.playing && written - grabEnd < grabFade))
        startDelivery();
    if (delivery.active)
        continueDelivery (n);
}

void Capture::startRun (double position, double bps, double bar) noexcept
{
    const double m = position - lastBarLine (position, bar, 1.0e-9);
    segmentStart = written;
    jumpWritten = -1;
    playStart = written - (m > 1.0e-6 && m < lateStartBeats ? toSamples (m / bps) : 0);
}

void Capture::writeRing (const juce::AudioBuffer<float>& block, int n) noexcept
{
    // Of a block longer than the ring only its newest ringLength samples stay.
    const int count = std::min (n, ringLength);
    const int from = n - count;
    const auto at = (int) ringIndex (written + from, ringLength);
    const int firstPiece = std::min (count, ringLength - at);
    for (int ch = 0; ch < 2; ++ch)
    {
        const int source = ch == 0 ? 0 : channels.load() - 1;
        ring.copyFrom (ch, at, block, source, from, firstPiece);
        if (count > firstPiece)
            ring.copyFrom (ch, 0, block, source, from + firstPiece, count - firstPiece);
    }
}

void Capture::updateWholeBars (bool songPlays) noexcept
{
    if (! songPlays || ppq < 0.0 || written == playStart || bpm <= 0.0)
    {
        wholeBars.store (0);
        return;
    }
    const double spb = sampleRate * 60.0 / bpm;
    const double sinceBar = std::round ((ppq - lastBarLine (ppq, beatsPerBar, 1.0e-6)) * spb);
    const double span = std::min ((double) ringLength,
                                  (double) written + delaySamples.load() - (sinceBar + (double) playStart));
    const double bars = std::floor (span / (spb * beatsPerBar) + 0.001);
    wholeBars.store (bars > 0.0 ? (int) std::min (bars, (double) ringLength) : 0);
}

void Capture::serveRequest (bool songPlays) noexcept
{
    const int asked = requestBars.load();
    if (asked <= 0)
        return;
    if (! requestBeforeJump.load() && requestWait.load()
        && ! (songPlays && (int64_t) wholeBars.load() >= (int64_t) requestBack.load() + asked))
        return;

    // The message side may post again between the look above and the
    // exchange: what is served is what the exchange took, with the fields
    // read after it.
    const int bars = requestBars.exchange (0);
    if (bars <= 0)
        return;
    const int back = requestBack.load();
    if (! requestBeforeJump.load())
        grab (bars, back);
    else if (jumpWritten < 0)
        fail (errorNoWholeBar);
    else
        grabBeforeJump (bars, back);
}

void Capture::swapJumpSnapshot() noexcept
{
    std::swap (written, jumpWritten);
    std::swap (playStart, jumpPlayStart);
    std::swap (segmentStart, jumpSegmentStart);
    std::swap (ppq, jumpPpq);
    std::swap (bpm, jumpBpm);
    std::swap (beatsPerBar, jumpBeatsPerBar);
}

void Capture::grabBeforeJump (int bars, int back) noexcept
{
    swapJumpSnapshot();
    grab (bars, back);
    swapJumpSnapshot();
}

void Capture::fail (const char* error) noexcept
{
    grabError = error;
    grabLength = 0;
    resultReady.store (true);
}

Capture::Take Capture::chooseTake (int limit, double spb, double bar, int64_t room) noexcept
{
    // A loop is counted in whole beats, so its bars must come to a whole
    // number of beats (two 7/8 bars, not one) or its tempo would not match.
    for (int bars = limit; bars >= 1; --bars)
    {
        const auto length = toSamples (spb * bar * bars);
        if (length <= room && isWholeNumber (bar * bars))
            return { (int) std::lround (bar * bars), length };
    }
    // No count of bars comes to whole beats (a single 7/8 bar): the whole
    // beats that end on the bar line.
    for (auto beats = (int) std::floor (limit * bar + 1.0e-6); beats >= 1; --beats)
    {
        const auto length = toSamples (spb * beats);
        if (length <= room)
            return { beats, length };
    }
    return {};
}

void Capture::grab (int bars, int back) noexcept
{
    grabError = nullptr;
    grabLength = 0;
    grabBarLine = -1.0;
    grabAskedBars = bars;
    grabPpq = ppq;
    grabSongBpm = bpm;
    grabBeatsPerBar = beatsPerBar;
    grabDelay = delaySamples.load();
    grabPlaying = playing;
    grabSecondsPlayed = (double) (written - playStart) / sampleRate;

    if (ppq < 0.0 || written == playStart || bpm <= 0.0 || beatsPerBar <= 0.0)
    {
        fail (errorNotPlayed);
        return;
    }

    back = std::max (back, 0);
    const double spb = sampleRate * 60.0 / bpm;
    const double spbar = spb * beatsPerBar;
    const double barLine = lastBarLine (ppq, beatsPerBar, 1.0e-6);
    const double end = (double) written + grabDelay - std::round ((ppq - barLine) * spb) - std::round (spbar * back);
    grabBarLine = barLine - back * beatsPerBar;
    grabFloor = segmentStart;

    const double span = std::min ((double) ringLength, end - (double) playStart);
    const double whole = std::floor (span / spbar + 0.001);
    if (! (whole >= 1.0))
    {
        fail (errorNoWholeBar);
        return;
    }

    const int fade = (int) std::min (0.45 * spb, 0.25 * sampleRate);
    // Lead-in, bars and tail must all fit in grabbed: at slow tempos the whole
    // bars the ring holds leave no room for the margins.
    const auto limit = (int) std::min (whole, (double) std::max (bars, 1));
    const auto take = chooseTake (limit, spb, beatsPerBar, (int64_t) ringLength - 2 * (int64_t) fade);
    if (take.beats < 1)
    {
        fail (errorNoWholeBar);
        return;
    }

    grabLength = (int) take.length;
    grabBeats = take.beats;
    grabBpm = bpm;
    grabFade = fade;
    grabEnd = (int64_t) end;
}

void Capture::startDelivery() noexcept
{
    delivery.total = std::min (2 * grabFade + grabLength, grabbed.getNumSamples());
    delivery.first = grabEnd - grabLength - grabFade;
    const auto oldest = std::max<int64_t> (0, written - ringLength);
    delivery.low = std::max ({ delivery.first, oldest, grabFloor });
    // What the ring holds now is what is delivered: a song that starts again
    // while the copy is still spread over blocks adds nothing to it.
    delivery.high = std::min (written, delivery.first + delivery.total);
    delivery.done = 0;
    delivery.peak = 0.0f;
    delivery.active = true;
    grabEnd = -1;
}

void Capture::copyRingPiece (int64_t from, int64_t to, int at) noexcept
{
    const auto count = (int) (to - from);
    const auto start = (int) ringIndex (from, ringLength);
    const int firstPiece = std::min (count, ringLength - start);
    for (int ch = 0; ch < 2; ++ch)
    {
        grabbed.copyFrom (ch, at, ring, ch, start, firstPiece);
        if (count > firstPiece)
            grabbed.copyFrom (ch, at + firstPiece, ring, ch, 0, count - firstPiece);
    }
}

void Capture::continueDelivery (int blockSamples) noexcept
{
    // Samples the ring overwrote since the delivery began are gone.
    delivery.low = std::max (delivery.low, written - ringLength);

    const auto budget = std::max<int64_t> (minCopyPerBlock, (int64_t) copyShare * blockSamples);
    const int from = delivery.done;
    const auto to = (int) std::min<int64_t> (delivery.total, from + budget);
    const auto p0 = delivery.first + from;
    const auto p1 = delivery.first + to;
    const auto a = std::clamp (delivery.low, p0, p1);
    const auto b = std::clamp (delivery.high, a, p1);

    for (int ch = 0; ch < 2; ++ch)
    {
        if (a > p0)
            grabbed.clear (ch, from, (int) (a - p0));
        if (p1 > b)
            grabbed.clear (ch, (int) (b - delivery.first), (int) (p1 - b));
    }
    if (b > a)
        copyRingPiece (a, b, (int) (a - delivery.first));

    const int barsFrom = std::max (from, grabFade);
    const int barsTo = std::min (to, grabFade + grabLength);
    if (barsTo > barsFrom)
        for (int ch = 0; ch < 2; ++ch)
            delivery.peak = std::max (delivery.peak, grabbed.getMagnitude (ch, barsFrom, barsTo - barsFrom));

    delivery.done = to;
    if (delivery.done < delivery.total)
        return;

    delivery.active = false;
    if (delivery.peak < silencePeak)
    {
        grabError = errorSilent;
        grabLength = 0;
    }
    resultReady.store (true);
}

juce::AudioBuffer<float> Capture::cut (const Result& result, int offset)
{
    const int numChannels = result.audio.getNumChannels();
    const int length = std::max (result.length, 0);
    juce::AudioBuffer<float> out (numChannels, length);
    out.clear();

    const int64_t available = result.audio.getNumSamples();
    const int64_t start = (int64_t) offset + result.fade;
    const auto from = std::clamp<int64_t> (-start, 0, length);
    const auto to = std::clamp<int64_t> (available - start, from, length);
    if (to > from)
        for (int ch = 0; ch < numChannels; ++ch)
            out.copyFrom (ch, (int) from, result.audio, ch, (int) (start + from), (int) (to - from));
    return out;
}
