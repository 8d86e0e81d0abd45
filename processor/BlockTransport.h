#pragma once

// What the play head says about one block, with the host's omissions
// already filled in (bpm 0 = none given). Plain values: the audio thread
// keeps one as the transport carried on to the next block.
struct BlockTransport
{
    bool playing = false;
    double ppq = 0.0;
    double bpm = 0.0;
    double beatsPerBar = 4.0;
    double seconds = 0.0; // song time, when hasTime
    bool hasTime = false;

    // The tempo the song runs at: the host's, or 120 BPM when it gives none.
    [[nodiscard]] double tempo() const noexcept { return bpm > 0.0 ? bpm : 120.0; }

    // Where this transport stands `samples` later: a playing song has moved
    // on at its tempo, a stopped one has stayed where it is.
    [[nodiscard]] BlockTransport movedOn (int samples, double sampleRate) const noexcept
    {
        BlockTransport next = *this;
        if (playing && samples > 0 && sampleRate > 0.0)
        {
            next.ppq += samples * tempo() / 60.0 / sampleRate;
            next.seconds += samples / sampleRate;
        }
        return next;
    }
};
