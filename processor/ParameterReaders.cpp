/*
 * Gives the processor plain C++ values for its parameters, which may sit in the main tree or in
 * the optional hidden one. resolveLiveValues looks up each ID once and keeps the atomic pointers
 * in live. The readers then load through those pointers without a search or a lock, so it has to
 * run before any of them. setPlain goes the other way and writes through the parameter object, so
 * the host hears of the change.
 */
#include "processor/HiddenSettings.h"
#include "processor/Params.h"

namespace
{
// The pointer is not checked, so it must already be resolved. Relaxed order is enough because each
// value is read on its own and guards no other data.
float load (const std::atomic<float>* value) noexcept
{
    return value->load (std::memory_order_relaxed);
}
} // namespace

// The main tree is asked first. Null comes back only when neither tree knows the ID, or when there
// is no hidden set to ask.
std::atomic<float>* VantorikProcessor::raw (const juce::String& id) const
{
    if (auto* value = parameters.getRawParameterValue (id))
        return value;
    return hidden != nullptr ? hidden->parameters.getRawParameterValue (id) : nullptr;
}

juce::RangedAudioParameter* VantorikProcessor::findParameter (const juce::String& id) const
{
    if (auto* parameter = parameters.getParameter (id))
        return parameter;
    return hidden != nullptr ? hidden->parameters.getParameter (id) : nullptr;
}

void VantorikProcessor::resolveLiveValues()
{
    // Pairs each ID with the member that receives its pointer. A new parameter with a reader needs
    // a row here, or its member is never filled in by the loop below.
    const std::pair<const char*, std::atomic<float>* LiveValues::*> fields[] = {
        { "chaos", &LiveValues::chaos },           { "cut", &LiveValues::cut },
        { "keep", &LiveValues::keep },             { "fillevery", &LiveValues::fillevery },
        { "filllength", &LiveValues::filllength }, { "groove", &LiveValues::groove },
        { "rev", &LiveValues::rev },               { "pitch", &LiveValues::pitch },
        { "pan", &LiveValues::pan },               { "filter", &LiveValues::filter },
        { "stutter", &LiveValues::stutter },       { "volume", &LiveValues::volume },
        { "reverb", &LiveValues::reverb },         { "delay", &LiveValues::delay },
        { "drive", &LiveValues::drive },           { "trim", &LiveValues::trim },
        { "trackdelay", &LiveValues::trackdelay }, { "transpose", &LiveValues::transpose },
        { "sens", &LiveValues::sens },             { "mix", &LiveValues::mix },
        { "swing", &LiveValues::swing },           { "bypass", &LiveValues::bypass },
    };

    for (const auto& [id, field] : fields)
    {
        live.*field = raw (id);
        // Every reader relies on its value existing in one of the two trees.
        jassert (live.*field != nullptr);
    }

    bypassParameter = findParameter ("bypass");
}

float VantorikProcessor::chaos01() const noexcept
{
    return load (live.chaos) / 100.0f;
}

bool VantorikProcessor::keepOn() const noexcept
{
    return load (live.keep) > 0.5f;
}

bool VantorikProcessor::grooveOn() const noexcept
{
    return load (live.groove) > 0.5f;
}

int VantorikProcessor::cutIndex() const noexcept
{
    // A choice parameter's raw value is its index held as a float. The clamp keeps the result
    // inside the four-entry CUT tables.
    return juce::jlimit (0, 3, juce::roundToInt (load (live.cut)));
}

int VantorikProcessor::fillEveryBars() const noexcept
{
    // The index picks from the bar table, so choice 3 gives 4 bars and choice 0 gives 0, which
    // means off.
    const auto index = juce::jlimit (0, 4, (int) load (live.fillevery));
    return Params::captureBarChoices[(size_t) index];
}

// With the switch on, CHAOS 70 or less gives 0, CHAOS 85 gives 0.15 / 0.3 * 1.1 = 0.55, and CHAOS
// 100 gives 1.1.
float VantorikProcessor::driveAmount() const noexcept
{
    if (load (live.drive) <= 0.5f)
        return 0.0f;
    // The drive only bites in the top 30 % of CHAOS, and a little past full.
    return juce::jlimit (0.0f, 1.1f, (chaos01() - 0.7f) / 0.3f * 1.1f);
}

float VantorikProcessor::trimTarget() const noexcept
{
    const auto dB = load (live.trim);
    // The lowest settings return exactly 0, true silence, where the dB conversion would still
    // leave a faint gain of about 0.06.
    return dB <= Params::trimOffBelow ? 0.0f : juce::Decibels::decibelsToGain (dB);
}

ShufflerFlavours VantorikProcessor::flavours() const noexcept
{
    const auto on = [] (const std::atomic<float>* value) { return load (value) > 0.5f; };
    ShufflerFlavours f;
    f.reverse = on (live.rev);
    f.pitch = on (live.pitch);
    f.musical = false;
    f.pan = on (live.pan);
    f.filter = on (live.filter);
    f.stutter = on (live.stutter);
    f.volume = on (live.volume);
    f.reverb = on (live.reverb);
    f.delay = on (live.delay);
    return f;
}

bool VantorikProcessor::isBypassed() const noexcept
{
    return load (live.bypass) > 0.5f;
}

// Takes a value in the parameter's own units, such as 50 for a 0..100 range, and does nothing for
// an unknown ID. The lock is re-entrant, so setKeep can call this while already holding it.
void VantorikProcessor::setPlain (const char* id, float plain)
{
    const juce::ScopedLock sl (messageLock);

    auto* parameter = findParameter (id);
    if (parameter == nullptr)
        return;

    const auto normalised = parameter->convertTo0to1 (plain);
    // A gesture without a change would still mark the host's project dirty.
    if (std::abs (parameter->getValue() - normalised) <= 0.0001f)
        return;

    // Begin and end must stay paired around the change, so that a host recording automation sees
    // one complete edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}
