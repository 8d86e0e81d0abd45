#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/Capture.h"
#include "engine/Drive.h"
#include "engine/LoopData.h"
#include "engine/Shuffler.h"
#include "engine/SliceMap.h"
#include "processor/BlockTransport.h"
#include "processor/FillTypes.h"
#include "processor/LiveValues.h"
#include "processor/MoveLogState.h"
#include "processor/PatternHandOverState.h"
#include "processor/PileState.h"
#include "processor/PlaybackState.h"
#include "processor/RecordingState.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

// The plug-in instance the host creates, prepares, feeds with audio, asks for
// its state and its window, and deletes. It owns the parameter tree, the loop
// with its slices, both pattern players, the capture ring, the drive, the pile
// and the values the windows poll.
//
// Threads: the host's audio thread runs processBlock and what it calls; every
// other call (construction, destruction, state, prepare, the timer, the
// windows' operations) is message-side and holds messageLock. Each member
// below, and in the state it takes from the headers of its areas, is
// message-only, audio-only (plus prepareToPlay, which never overlaps the audio
// callback) or a single atomic value; loop, sliceMap and retired change only
// under loopLock, which the audio thread merely tries.
class VantorikProcessor final : public juce::AudioProcessor,
                                private juce::Timer,
                                public PatternHandOverState,
                                public ProcessorPlaybackState,
                                public ProcessorPileState,
                                public ProcessorRecordingState,
                                public ProcessorLogState
{
public:
    // The edition is fixed here and never changes afterwards.
    explicit VantorikProcessor (bool liteEdition);
    ~VantorikProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The windows live in libraries above this one, so the plug-in's entry
    // point hands over the function that builds this edition's window. Set
    // once, right after construction; without one (the processor's own tests)
    // the host gets JUCE's generic view.
    using EditorFactory = juce::AudioProcessorEditor* (*) (VantorikProcessor&);
    EditorFactory editorFactory = nullptr;
    // Kept for the processor's life once a window has started an outside
    // service (the update check): the holder of the service workers, so the
    // last instance to go stops and joins them before the host may unload the
    // library. Type-erased because the services sit above this library.
    std::shared_ptr<void> serviceThreads;

    //==========================================================================
    // Value types, named here as well as on their own.
    using SavedFill = ::SavedFill;
    using FillPlan = ::FillPlan;
    using HeardFill = ::HeardFill;
    using RecalledFill = ::RecalledFill;
    using PileEntry = ::PileEntry;
    using SeenParam = ::SeenParam;
    using PendingMove = ::PendingMove;
    static constexpr int maxSavedFills = PileEntry::maxSavedFills;

    // The LITE edition's settings that its window does not show (defined in
    // HiddenSettings.h).
    class HiddenSettings;

    //==========================================================================
    // Parameters: layout, readers and the one setter.

    // 0: all 22 parameters; 1: only cut, mix and bypass; 2: all but those three.
    [[nodiscard]] static juce::AudioProcessorValueTreeState::ParameterLayout createLayout (int which);

    // The live plain value of a parameter: main tree first, then the hidden
    // set; null for an unknown ID. Looks the ID up, so not for the audio thread.
    [[nodiscard]] std::atomic<float>* raw (const juce::String& id) const;

    // Typed readers; any thread, every block, no lookup: they read pointers
    // resolved once at construction.
    [[nodiscard]] float chaos01() const noexcept;
    [[nodiscard]] bool keepOn() const noexcept;
    [[nodiscard]] bool grooveOn() const noexcept;
    [[nodiscard]] int cutIndex() const noexcept;
    [[nodiscard]] int fillEveryBars() const noexcept;
    [[nodiscard]] float driveAmount() const noexcept;
    [[nodiscard]] float trimTarget() const noexcept;
    // The effect switches; musical has no switch and is never set.
    [[nodiscard]] ShufflerFlavours flavours() const noexcept;
    [[nodiscard]] bool isBypassed() const noexcept;

    // Sets a parameter by its plain value as if the user had moved it: one
    // gesture with host notification, and nothing at all when the value would
    // not change. Message side only.
    void setPlain (const char* id, float plain);

    //==========================================================================
    // Saved state: the whole state as a tree (the preset writer uses it too).
    [[nodiscard]] juce::ValueTree currentState();

    //==========================================================================
    // Loop sources (ProcessorLoops*.cpp)
    //
    // Which loop is diced. Message side only; each call takes messageLock.
    // Every change of the loop ends in setLoop, which swaps it in under
    // loopLock (the replaced one goes to `retired`, never freed here) and
    // slices it anew; clearLoop is the only other writer of `loop`.

    // Installs newLoop (ignored when null) and rebuilds the slices with the
    // pattern text (empty: roll a first pattern, or straight order under KEEP).
    void setLoop (std::shared_ptr<const LoopData> newLoop, const juce::String& patternText);
    // One log line: prefix + ": " + name + " (<BPM> BPM, <beats> beats, <s> s)".
    void logLoop (const juce::String& prefix);
    // Loads an audio file as the loop; false (status text = the loader's
    // error, nothing else changed) when it does not load.
    bool loadFile (const juce::File& file);
    // Sets the loop kind and the switches that go with it (GROOVE for drums,
    // Reverse, Stutter and Drive on).
    void setLoopKind (LoopKind kind);
    // Makes dir the sound folder and loads its first sound that opens.
    void loadFolder (const juce::File& dir);
    // The sounds that previous and next step through for a file loop; empty
    // for a starter or without a loop.
    [[nodiscard]] juce::Array<juce::File> soundList() const;
    // Starter loop `index` (wraps both ways).
    void loadStarter (int index);
    // Previous (direction < 0) or next loop.
    void stepLoop (int direction);
    // Moves the loop's beat count to the next value of 4, 8, 16, 32, the
    // beats it came as and twice that.
    void cycleLength();
    // Dices the samples [start, end) of the loop's whole file.
    void setRegion (int start, int end);
    // Removes the loop, its slices and the whole pile.
    void clearLoop();
    // Where captures are saved and listed from; creates nothing.
    [[nodiscard]] static juce::File captureFolder();
    // Shared copies of the current loop and slice map, taken under loopLock.
    // Message side (the audio thread only tries the lock).
    [[nodiscard]] std::shared_ptr<const LoopData> loopCopy() const;
    [[nodiscard]] SliceMap::Ptr sliceMapCopy() const;
    // After a load has rolled its first pattern: the timer's last GROOVE and
    // switch values become the ones the load set, so it does not roll again.
    void takeLoadedSwitches();

    //==========================================================================
    // Slicing (Slicing.cpp)
    //
    // Cuts the current loop into slices, resets the live player's tables to
    // straight order, applies patternText when it was written for this slice
    // count (else rolls a first pattern unless KEEP is on), publishes the new
    // map and empties the pile. Does nothing without a loop. Message side.
    void rebuildSlices (const juce::String& patternText);
    // The same for newLoop, which reaches the audio thread in the same swap
    // as its map and tables (null: the installed loop is cut anew).
    void rebuildSlicesFor (std::shared_ptr<const LoopData> newLoop, const juce::String& patternText);

    // Straight order for `steps` steps in every pattern and slice table of a
    // player (no lock, no effect, no skip, level and pitch 0), then the step
    // count. Allocates nothing: the audio thread uses it for straightShuffler
    // when it takes a new map, the message side for the live player.
    static void resetPattern (Shuffler& player, int steps) noexcept;

    // The audio thread's span of use of the live player's tables, and the
    // hand-over protocol it keeps with rebuildSlices (LiveUse.h).
    class LiveUse;

    //==========================================================================
    // Pattern hand-over (PatternHandOver.cpp, protocol in LiveUse.h)

    // The live tables (steps, slices, words, locks, skips, slice settings and
    // the step count; no fill tables) copied from one player to another.
    static void copyPattern (const Shuffler& from, Shuffler& to) noexcept;
    // Message side: nextPattern = the live pattern, a whole one.
    void snapshotPattern();
    // Message side: posts nextPattern for map id `mapId`; then publish any new
    // loop and map, then settlePattern().
    void postPattern (int mapId, bool isNewPattern) noexcept;
    // Message side: returns once the live player holds the posted tables.
    void settlePattern();
    // Message side: rolls a new live pattern over the current map now.
    void rollLivePattern();
    // Audio thread, at the start of a block inside its LiveUse, after the loop
    // hand-over: takes posted tables that belong to the map it holds.
    void takePattern() noexcept;
    // Audio thread: brackets a write of the live tables.
    void beginLiveWrite() noexcept;
    void endLiveWrite() noexcept;

    //==========================================================================
    // Pattern editing (PatternEditing.cpp)
    //
    // Hand edits of the live pattern. Position i is both step i (lock) and
    // slice i (skip, volume, pitch, effect rules). Message side; each call
    // takes messageLock, bumps changeCount and leaves a "Move: " line, at once
    // or filed in pendingMoves for the timer to write once it has rested.

    // Writes "Move: " + text to the log at once.
    static void move (const juce::String& text);
    // "reverse+delay" for the FxBit bits set, "none" for none.
    [[nodiscard]] static juce::String fxNames (int bits);
    // Files "Move: " + text under key for the timer (a newer line for the
    // same key replaces the waiting one and restarts its rest).
    void fileMove (const juce::String& key, const juce::String& text);

    void toggleLock (int step);  // unmutes a muted box first
    void toggleMute (int step);  // muting also unlocks
    void setStep (int step, bool locked, bool skipped); // from a drag
    void setSliceDb (int slice, int dB);                // clamped to -24..12
    void setSlicePitch (int slice, int semitones);      // clamped to -12..12
    // The slice's never and always masks, applied at once to its steps.
    void setSliceFx (int slice, int never, int always);
    // Switches KEEP without the timer taking it for a change to roll on.
    void setKeep (bool keep);
    // Rolls a new pattern now unless KEEP is on.
    void rollNow();
    // The seed of the next roll on either thread: n from a fetch-and-add on
    // rollCounter, seed = (n + 1) * 0x9E3779B1 mod 2^32. Any thread.
    [[nodiscard]] std::uint32_t takeRollSeed() noexcept;

    //==========================================================================
    // Audio block and diced playback (AudioBlock.cpp, DicedPlayback*.cpp)

    // One host block (at most the size prepareToPlay allowed for) after the
    // bypass and non-finite guards: loop hand-over, transport, beat clock,
    // track input, dice, trim and drive, MIX. Audio thread only.
    void processMain (juce::AudioBuffer<float>& buffer) noexcept;

    // The stages of processBlock and processMain; audio thread only.
    void processGuarded (juce::AudioBuffer<float>& buffer) noexcept;
    void takeLoop() noexcept;
    // The transport of a block of `samples`: the play head's, or, when it
    // gives no position for the block, the last one it gave moved on.
    [[nodiscard]] BlockTransport readTransport (int samples) noexcept;
    // Returns the beat clock before this block.
    double advanceBeatClock (const BlockTransport& transport, int samples) noexcept;
    void renderDice (juce::AudioBuffer<float>& buffer, const BlockTransport& transport) noexcept;
    void startAfreshAt (double position, double beatsPerSampleNow, bool straightNow) noexcept;
    void rollAtPass (const SliceMap& map) noexcept;
    // Silences the dice: the live player stops and the next block starts afresh.
    void stopDice() noexcept;
    void trimAndDrive (juce::AudioBuffer<float>& buffer) noexcept;
    void applyMix (juce::AudioBuffer<float>& buffer) noexcept;
    void renderStraight (int samples) noexcept;

    //==========================================================================
    // Fill planning (FillPlanning.cpp)

    // Whether four-beat song bar `bar` carries a fill and, if so, its window in
    // a pattern of patternBeats, amount, pitch and seed. Advances random only
    // for a fill bar. Any thread.
    [[nodiscard]] FillPlan fillFor (double bar, double patternBeats, juce::Random& random) const;

    // Brings back the fills of a recalled pile entry (at most 8): the next fill
    // bars replay them in turn until the live pattern changes. Message side.
    void recallFills (const std::vector<SavedFill>& fills);

    // Audio-thread steps of the dice, once per piece: plan the fill of the
    // four-beat bar the piece starts in (position in song beats), and after
    // rendering report the planned fill once one of its steps is heard.
    void planFill (double position, const SliceMap& map) noexcept;
    void reportHeardFill() noexcept;
    // FILL EVERY's test alone: bar is the last of its group of N.
    [[nodiscard]] bool isFillBar (double bar) const noexcept;
    // Copies recalled fill `index`; false when a recall was rewriting the table.
    [[nodiscard]] bool readRecalledFill (int index, SavedFill& out) const noexcept;

    //==========================================================================
    // Track input (TrackInput.cpp)

    // The track side of processMain, run once per block after the beat clock:
    // sound runs for recording, MIX following the track, the track delay and
    // the capture ring, THRU, and the copy of the input into trackInput.
    // transport is the block's snapshot (tempo 120 when the host gives none);
    // clockBefore is beatClock before this block's beats were added. Returns
    // true when THRU is on: the input passes unchanged and the block ends
    // there. Audio thread only.
    [[nodiscard]] bool processTrackInput (juce::AudioBuffer<float>& buffer, const Capture::Transport& transport,
                                          double clockBefore) noexcept;

    // Its stages, each usable alone. Audio thread only; none allocates.

    // Largest magnitude in channel 0 and, when two are counted, channel 1 of
    // the channels the processor takes in; 0 for a block marked cleared.
    [[nodiscard]] float inputPeak (const juce::AudioBuffer<float>& block) const noexcept;
    // The recording machine's sound runs; while the song plays, after the beat
    // clock moved from clockBefore to clockAfter over this block.
    void listenForSound (float peak, double clockBefore, double clockAfter) noexcept;
    // MIX switches itself to WITH TRACK after 0.1 s of track sound, unless the
    // source was chosen by hand.
    void followTrackForMix (float peak, int samples) noexcept;
    // The trackdelay parameter in whole samples at the current rate.
    [[nodiscard]] int trackDelaySamples() const noexcept;
    // Feeds the capture ring with the block as it came in; non-finite samples
    // go in as zeros.
    void recordInput (const juce::AudioBuffer<float>& block, const Capture::Transport& transport) noexcept;
    // THRU: true when the block ends here with the input passed on untouched.
    [[nodiscard]] bool passThru() noexcept;
    // Keeps the block's input in trackInput as MIX's WITH TRACK signal.
    void copyTrackInput (const juce::AudioBuffer<float>& block) noexcept;

    //==========================================================================
    // Message-thread timer and move logger (ProcessorTimer*.cpp, MoveLogger.cpp)

    // One tick of the 33 ms timer, for tests that drive it by hand.
    void runTimerTickForTests() { timerCallback(); }

    // The timer's clocks: JUCE's millisecond counters, or timerClock when a
    // test has set it (a high-resolution millisecond count).
    [[nodiscard]] juce::uint32 timerNowMs() const;
    [[nodiscard]] double timerNowMsHiRes() const;

    // Move lines whose key has rested, parameter moves once they have rested,
    // and the view switch (the tick's steps 2 to 5).
    void logMoves (juce::uint32 now);
    // Gives up a capture request that no audio or no grab answers.
    void checkCaptureTimeout();
    // Lets go of a delivered take whose request was withdrawn or timed out.
    void dropUnaskedResult();
    // Frees every retired loop and slice map that nothing else holds; the
    // last owner is dropped after loopLock is released.
    void freeRetired();

    // When set, the timer reads this instead of JUCE's counters (tests only).
    std::function<double()> timerClock;

    //==========================================================================
    // THRU and CAPTURE recording (Recording*.cpp)

    // Message thread only.
    void recStart (bool throughTrack);
    void stopThru();
    void recCancel();
    void captureNow (int back, int bars);
    void liteGrab (int bars, int back, const juce::String& reason);
    [[nodiscard]] juce::String recStatus() const;
    // One step of the recording state machine; the timer calls it every tick.
    void liteTimer();

    // THRU or CAPTURE recording is armed or running (LITE: liteThru).
    [[nodiscard]] bool recordingActive() const noexcept;
    // The host's tempo, 120 when it gives none.
    [[nodiscard]] double recordingTempo() const noexcept;
    // Whole bars that fit in 43 s at the current tempo, 1..8.
    [[nodiscard]] int longestTake() const noexcept;
    // What the capture result handling does to the recording: after a grab
    // error, resetTake() forgets the take's start and end (an armed recording
    // starts again from a bar line); after a loaded capture, endRecording()
    // turns THRU and CAPTURE recording off and forgets the take, returning
    // whether recording was active.
    void resetTake() noexcept;
    bool endRecording() noexcept;

    //==========================================================================
    // Captures (Captures.cpp)

    // The audio files of the captures folder, newest first (descending
    // natural order of the names, which begin with the date and time).
    [[nodiscard]] juce::Array<juce::File> captureList() const;
    // Moves the given captures to the Trash (only files inside the captures
    // folder); when the playing loop was one of them, loads the newest
    // remaining capture or clears the loop.
    void trashCaptures (const juce::Array<juce::File>& files);
    // Timer step: when the audio thread has delivered a take, lines it up,
    // saves it and loads it as the new loop, ending the recording.
    void handleCaptureResult();

    //==========================================================================
    // Bone pile (BonePile*.cpp)

    // Timer step, once per tick before noteFills: takes a newly rolled
    // pattern into the pile (or makes its twin current) and trims to 24.
    void updatePile();
    // Stores edits of the playing pattern on its entry.
    void keepPileEdits();
    // Brings pile entry `id` back as the live pattern, held under KEEP, with
    // its fills to replay; logs "Bone <id> brought back". An entry of another
    // step count only logs. The steps reach the audio thread through the
    // pattern hand-over, never by a write into the live tables.
    void bringBack (int id);
    // True when entry index holds exactly the playing steps.
    [[nodiscard]] bool isCurrentPattern (int index) const;
    // Appends the starred entries of a saved pile text ("old:" + text for the
    // legacy step form).
    void restorePile (const juce::String& text);
    // The starred entries with their fills as the saved-state text.
    [[nodiscard]] juce::String pileText() const;
    // Notes every waiting heard fill on the current entry; timer only.
    void noteFills();
    // The live player's step codes: slice | word << 9 per step.
    [[nodiscard]] std::vector<int> currentSteps() const;

    //==========================================================================
    // Offline render (OfflineRender.cpp)

    // Renders the steps (one step code each) over the current loop and slices
    // into a seamless WAV file in the renders folder: two runs of a whole
    // number of passes (and fill cycles), the second kept, with the saved
    // fills of pile entry `bone`, trim and drive. Blocks the calling thread;
    // an empty File when nothing was written.
    [[nodiscard]] juce::File renderPattern (const std::vector<int>& steps, int bone);

    // What renderPattern writes, before it is written: the kept samples, the
    // tempo they play at and the loop they came from. No audio when nothing
    // can be rendered.
    struct RenderedPattern
    {
        RenderedPattern() = default;
        RenderedPattern (RenderedPattern&&) noexcept = default;
        RenderedPattern& operator= (RenderedPattern&&) noexcept = default;
        // Moved only: a copied JUCE buffer that refers to samples refers to
        // the same samples, so a copy's audio would point into the
        // original's work and outlive it.
        RenderedPattern (const RenderedPattern&) = delete;
        RenderedPattern& operator= (const RenderedPattern&) = delete;

        juce::AudioBuffer<float> audio; // refers into work
        double tempo = 0.0;
        double sampleRate = 0.0;
        std::shared_ptr<const LoopData> source;
        bool withFills = false;
        juce::AudioBuffer<float> work; // the whole render, the kept run at its end
    };
    [[nodiscard]] RenderedPattern renderPatternAudio (const std::vector<int>& steps, int bone);

    //==========================================================================
    // Presets (Presets.cpp)

    // The folder that holds one sub-folder per preset (nothing is created).
    [[nodiscard]] juce::File presetFolder() const;
    // The preset document inside a preset folder: "<folder name>.vantorik".
    [[nodiscard]] static juce::File presetFile (const juce::File& folder);
    // The listed presets (not those whose names begin with '.'), in natural
    // order of their names.
    [[nodiscard]] juce::Array<juce::File> presetList() const;
    [[nodiscard]] bool hasDefaultPreset() const;
    // Saves the whole sound into folder with a copy of the loop's sample;
    // empty on success, else the text to show. Only a preset's own folder
    // directly inside presetFolder() (or ".Default") is accepted.
    [[nodiscard]] juce::String savePresetTo (const juce::File& folder);
    // Restores a preset through the saved-state path, keeping the window
    // scale, the view, the MIX source and the bypass as they are.
    void loadPreset (const juce::File& folder);

    //==========================================================================
    // Editions (Editions.cpp)

    // LITE: new random CHAOS and FILL LENGTH; mild after a saved capture.
    // Draws from the system generator; the second form from the one given.
    void liteRandomize (bool mild);
    void liteRandomize (bool mild, juce::Random& random);
    // The LITE window's dice: stops THRU while it is armed; with a loop, new
    // CHAOS and fill length and a new pattern at once; without one, arms THRU.
    void liteClick();

    //==========================================================================
    // Process-wide overrides for tests: empty by default.
    static juce::File captureFolderForTests;
    static juce::File presetFolderForTests;
    // Set by a LITE construction: captures then go to the LITE edition's folder.
    static bool liteFolders;

    // Held by all message-side work; re-entrant, never taken by the audio thread.
    juce::CriticalSection messageLock;

    //==========================================================================
    // Edition and parameters
    const bool lite;
    std::atomic<bool> liteThru { false };
    std::atomic<int> liteRolls { 0 };
    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<HiddenSettings> hidden;
    juce::String shownText;
    double uiScale = 0.0;
    bool advanced = false;
    std::atomic<int> loopKind { 0 };
    std::atomic<float> fillChaos { 0.0f };
    std::atomic<float> fillPitch { 0.0f };
    juce::File currentPreset;

    // Audio block scratch and safety, last SENS
    std::atomic<bool> nonFiniteSeen { false };
    std::atomic<bool> nonFiniteLogged { false };
    juce::AudioBuffer<float> bypassDry;
    float bypassFade = 0.0f;
    bool bypassFull = false;
    juce::AudioBuffer<float> trackInput { 2, 0 };
    juce::SmoothedValue<float> mixGain { 1.0f };
    float lastSens = 50.0f;

    // Loop, slices and their lock
    std::shared_ptr<const LoopData> loop;
    SliceMap::Ptr sliceMap;
    juce::String folder;
    juce::Array<juce::File> folderSounds;
    juce::SpinLock loopLock;
    // Replaced loops and slice maps wait here until nothing else holds them.
    std::vector<std::shared_ptr<const void>> retired;
    std::atomic<int> changeCount { 0 };
    int nextSliceMapId = 1;
    int lastCut = -1;
    float lastChaos = 0.0f;
    std::atomic<int> passCount { 0 };

    // The beat clock, the song's bar, the fills' random sources and the
    // switches the timer last saw
    std::atomic<double> beatClock { 1000.0 };
    std::atomic<double> beatsPerBar { 4.0 };
    juce::Random fillRandom;
    bool lastKeep = false;
    bool lastGroove = false;
    int lastFlavours = -1;

    // Engines
    Shuffler shuffler;
    Shuffler straightShuffler;
    Capture capture;
    Drive drive;
    juce::SmoothedValue<float> trimGain { 1.0f };
    juce::AudioBuffer<float> primeBuffer;

    // Host snapshot and the values the windows poll
    std::atomic<juce::int64> blockCount { 0 };
    std::atomic<bool> playing { false };
    std::atomic<double> hostPpq { 0.0 };
    std::atomic<double> hostBpm { 0.0 };
    // Atomic: the timer reads it while the audio side may be re-prepared.
    std::atomic<double> sampleRate { 48000.0 };
    std::atomic<int> audioCut { 0 };
    std::atomic<int> rollCounter { 1 };
    std::atomic<bool> playStraight { false };
    std::atomic<bool> diceRunning { false };
    std::atomic<bool> mixWithTrack { false };
    std::atomic<bool> mixWithPinned { false };
    std::atomic<bool> mixWithTrackLogged { false };
    std::atomic<double> renderTempo { 120.0 };

private:
    void timerCallback() override;

    using LiveValues = ProcessorLiveValues;

    [[nodiscard]] juce::RangedAudioParameter* findParameter (const juce::String& id) const;
    void resolveLiveValues();

    LiveValues live;
    juce::RangedAudioParameter* bypassParameter = nullptr;

    static_assert (std::atomic<double>::is_always_lock_free);
    static_assert (std::atomic<juce::int64>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorikProcessor)
};
