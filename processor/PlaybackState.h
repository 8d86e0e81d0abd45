#pragma once

#include "engine/LoopData.h"
#include "engine/SliceMap.h"
#include "processor/BlockTransport.h"

#include <atomic>
#include <limits>
#include <memory>

// Where the diced playback stands between blocks: the audio thread's own
// loop and map, the positions the next block goes on from, and the counts
// the windows and tests read. Audio thread and prepareToPlay only, but for
// the atomics, which anyone may read.
struct ProcessorPlaybackState
{
    // The value of nextRenderBeat, straightNextBeat and nextPpq that means
    // "no position yet: start afresh". Real positions are negative during a
    // pre-roll or with a positive track delay at the song's start, so no
    // finite number may serve; any real position differs from this one by
    // more than any tolerance.
    static constexpr double startAfresh = -std::numeric_limits<double>::infinity();
    // lastFillBar when no fill bar has been planned; bar -1 is a real bar.
    static constexpr int noFillBar = std::numeric_limits<int>::min();

    std::shared_ptr<const LoopData> audioLoop;
    SliceMap::Ptr audioSliceMap;
    double nextPpq = startAfresh;
    // The transport at the next block's start, moved on from the last
    // position the play head gave. LV2 hosts send a position only when the
    // transport changes, and JUCE's LV2 client gives one only for the block it
    // came with; the blocks between go on from this.
    BlockTransport carriedTransport;
    bool transportCarried = false;
    int lastFillBar = noFillBar;
    double straightNextBeat = startAfresh;
    double heardBeat = 0.0;
    double beatsPerSample = 0.0;
    bool dicedThisBlock = false;
    double trackSoundSeconds = 0.0;
    double nextRenderBeat = startAfresh;
    double lastPass = 0.0;
    double freeRunBeat = 0.0;
    bool lastPlayStraight = false;
    bool wasPlaying = false;

    // The most samples one processMain call takes; prepareToPlay sizes every
    // audio buffer for it, and larger host blocks run as several sub-blocks.
    int blockCapacity = 0;
    // Samples of the host block done before the sub-block now running, so a
    // sub-block reads the play head's position moved on by that much.
    int subBlockOffset = 0;
    // Fresh starts of playback so far (reset, priming, pass re-taken); the
    // audio thread counts them, anyone may read: steady playback adds none.
    std::atomic<int> playbackRestarts { 0 };
};
