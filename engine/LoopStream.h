#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Opens a loop file for JUCE's audio readers, with the guards they need.
// JUCE 7's WAV reader hands an extensible header's channel mask to
// BigInteger as a signed int, whose std::abs is undefined for a mask with
// the top bit set (SPEAKER_ALL, or a damaged header); such a mask reads as
// 0 (no speaker positions) instead, which is what the loop needs anyway. It
// also numbers unplaced speakers past the end of its channel enum, so an
// extensible header of more than 63 channels is refused.
// Null when the file is not a regular file, can't be opened or is refused.
// Message thread (any thread would do; nothing is shared).
[[nodiscard]] std::unique_ptr<juce::InputStream> openLoopStream (const juce::File& file);
