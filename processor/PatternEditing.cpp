#include "processor/PluginProcessor.h"

#include "engine/Log.h"

// The user's hand edits of the live pattern. Only the message side writes
// locks, skips, slice volumes and pitches, so a toggle may read an element and
// store the new value without a lock; the audio thread only reads them. Step
// slices and words are the audio thread's to write while it plays (it rolls
// at a pass): a roll or a rewrite of words asked for here is built aside and
// handed over (PatternHandOver.cpp).

namespace
{
template <typename T>
T get (const Shuffler::Table<T>& table, int i) noexcept
{
    return table[(size_t) i].load();
}

template <typename T>
void put (Shuffler::Table<T>& table, int i, T value) noexcept
{
    table[(size_t) i].store (value);
}

bool inTables (int i) noexcept
{
    return i >= 0 && i < Shuffler::maxSteps;
}

// A drag past the pattern's end changes nothing; the line is filed anyway.
void storeSliceValue (VantorikProcessor& p, Shuffler::Table<int>& table, int slice, int value) noexcept
{
    if (slice >= p.shuffler.steps.load())
        return;
    if (inTables (slice))
        put (table, slice, value);
    p.changeCount.fetch_add (1);
}

// The fields of a step word that a "never" effect clears; musical has none of
// its own (it is a way of drawing pitch).
int fieldsOf (int never) noexcept
{
    int fields = 0;
    if (never & FxBit::reverse) fields |= StepFx::reverse;
    if (never & FxBit::pitch) fields |= StepFx::pitch;
    if (never & FxBit::pan) fields |= StepFx::pan;
    if (never & FxBit::filter) fields |= StepFx::filter | StepFx::strength;
    if (never & FxBit::stutter) fields |= StepFx::stutter;
    if (never & FxBit::volume) fields |= StepFx::volume;
    if (never & FxBit::reverb) fields |= StepFx::reverb;
    if (never & FxBit::delay) fields |= StepFx::delay;
    return fields;
}
} // namespace

void VantorikProcessor::move (const juce::String& text)
{
    Log::write ("Move: " + text);
}

juce::String VantorikProcessor::fxNames (int bits)
{
    static const char* const names[] = { "reverse", "pitch", "musical", "pan", "filter",
                                         "stutter", "volume", "reverb", "delay" };
    juce::StringArray set;
    for (int bit = 0; bit < 9; ++bit)
        if ((bits >> bit) & 1)
            set.add (names[bit]);
    return set.isEmpty() ? juce::String ("none") : set.joinIntoString ("+");
}

void VantorikProcessor::fileMove (const juce::String& key, const juce::String& text)
{
    const juce::ScopedLock sl (messageLock);
    pendingMoves[key] = { text, timerNowMs() };
}

std::uint32_t VantorikProcessor::takeRollSeed() noexcept
{
    const auto n = (std::uint32_t) rollCounter.fetch_add (1);
    return (n + 1u) * 0x9E3779B1u;
}

void VantorikProcessor::toggleLock (int step)
{
    const juce::ScopedLock sl (messageLock);
    const bool valid = inTables (step);
    const bool skipped = valid && get (shuffler.sliceSkipped, step) != 0;
    const bool locked = valid && get (shuffler.stepLocked, step) != 0;
    move (Log::fmt ("Step %d: %s", step + 1, skipped ? "unmuted" : (locked ? "unlocked" : "locked")));

    if (valid)
    {
        // A click on a muted box brings it back first; its lock stays.
        if (skipped)
            put (shuffler.sliceSkipped, step, (std::uint8_t) 0);
        else
            put (shuffler.stepLocked, step, (std::uint8_t) (locked ? 0 : 1));
    }
    changeCount.fetch_add (1);
}

void VantorikProcessor::toggleMute (int step)
{
    const juce::ScopedLock sl (messageLock);
    const bool valid = inTables (step);
    const bool skipped = valid && get (shuffler.sliceSkipped, step) != 0;
    move (Log::fmt ("Step %d: %s", step + 1, skipped ? "unmuted" : "muted"));

    if (valid)
    {
        put (shuffler.sliceSkipped, step, (std::uint8_t) (skipped ? 0 : 1));
        // A skipped box is never locked.
        if (! skipped)
            put (shuffler.stepLocked, step, (std::uint8_t) 0);
    }
    changeCount.fetch_add (1);
}

void VantorikProcessor::setStep (int step, bool locked, bool skipped)
{
    const juce::ScopedLock sl (messageLock);
    fileMove ("steps" + juce::String (step),
              Log::fmt ("Step %d dragged: %s", step + 1, locked ? "locked" : (skipped ? "skipped" : "plain")));
    if (step < 0 || step >= shuffler.steps.load())
        return;

    locked = locked && ! skipped;
    if ((get (shuffler.sliceSkipped, step) != 0) == skipped && (get (shuffler.stepLocked, step) != 0) == locked)
        return;

    put (shuffler.sliceSkipped, step, (std::uint8_t) (skipped ? 1 : 0));
    put (shuffler.stepLocked, step, (std::uint8_t) (locked ? 1 : 0));
    changeCount.fetch_add (1);
}

void VantorikProcessor::setSliceDb (int slice, int dB)
{
    const juce::ScopedLock sl (messageLock);
    fileMove ("slicedb" + juce::String (slice), Log::fmt ("Slice %d volume %+d dB", slice + 1, dB));
    storeSliceValue (*this, shuffler.sliceDb, slice, juce::jlimit (-24, 12, dB));
}

void VantorikProcessor::setSlicePitch (int slice, int semitones)
{
    const juce::ScopedLock sl (messageLock);
    fileMove ("slicepitch" + juce::String (slice), Log::fmt ("Slice %d pitch %+d st", slice + 1, semitones));
    storeSliceValue (*this, shuffler.slicePitch, slice, juce::jlimit (-12, 12, semitones));
}

void VantorikProcessor::setSliceFx (int slice, int never, int always)
{
    const juce::ScopedLock sl (messageLock);
    move (Log::fmt ("Slice %d effects: never %s, always %s", slice + 1, fxNames (never).toRawUTF8(),
                    fxNames (always).toRawUTF8()));
    if (slice >= shuffler.steps.load())
        return;

    // The step words are rewritten aside and handed over whole, so the audio
    // thread's roll at a pass never meets this rewrite.
    snapshotPattern();
    auto& next = nextPattern;
    const int steps = next.steps.load();

    never &= FxBit::all;
    always &= ~never & FxBit::all;
    if (inTables (slice))
    {
        put (next.sliceNever, slice, never);
        put (next.sliceAlways, slice, always);
    }

    // Only effects whose switch is on are added; the mask stays for later.
    const int add = always & flavours().mask();
    const double intensity = Shuffler::editIntensity (chaos01());
    Xorshift random ((std::uint32_t) juce::Random::getSystemRandom().nextInt() | 1u);
    const int cleared = fieldsOf (never);

    for (int i = 0; i < std::min (steps, Shuffler::maxSteps); ++i)
    {
        if (get (next.stepSlice, i) != slice)
            continue;

        int word = get (next.stepFx, i);
        if (word != 0 && never != 0)
        {
            if (StepFx::has (word, StepFx::dropped))
                word = (never & FxBit::volume) != 0 ? 0 : word; // a drop-out is a volume effect
            else
                word &= ~cleared;
        }
        word = Shuffler::withFx (word, add, intensity, false, false, random);
        put (next.stepFx, i, word & StepFx::used);
    }
    const auto map = sliceMapCopy();
    postPattern (map != nullptr ? map->id : 0, false);
    settlePattern();
    changeCount.fetch_add (1);
}

void VantorikProcessor::setKeep (bool keep)
{
    const juce::ScopedLock sl (messageLock);
    if (auto* parameter = findParameter ("keep"))
    {
        const float value = parameter->getValue();
        if ((keep && value < 0.5f) || (! keep && value >= 0.5f))
            setPlain ("keep", keep ? 1.0f : 0.0f);
    }
    // Set in every case: the timer rolls when KEEP goes off by the user's
    // hand, not when a load or a recall switches it.
    lastKeep = keep;
}

void VantorikProcessor::rollNow()
{
    const juce::ScopedLock sl (messageLock);
    fileMove ("roll", "Roll: a new pattern now");
    if (keepOn())
        return;

    rollLivePattern();
}
