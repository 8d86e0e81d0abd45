#include "processor/BonePileText.h"

#include "engine/NumberText.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace
{

// Splits at every separator, keeping empty pieces ("a,,b" has three, "" one).
juce::StringArray split (const juce::String& text, juce::juce_wchar separator)
{
    juce::StringArray pieces;
    int start = 0;
    for (;;)
    {
        const int at = text.indexOfChar (start, separator);
        if (at < 0)
        {
            pieces.add (text.substring (start));
            return pieces;
        }
        pieces.add (text.substring (start, at));
        start = at + 1;
    }
}

// Steps over leading blanks and an optional sign, as atoi reads them; true
// for a minus.
bool skipToDigits (juce::String::CharPointerType& p) noexcept
{
    while (p.isWhitespace())
        ++p;
    return (*p == '-' || *p == '+') && p.getAndAdvance() == '-';
}

// The value modulo 2^64, so its low 32 bits are exact for any 64-bit number.
std::uint64_t readWrapped (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    const bool negative = skipToDigits (p);
    std::uint64_t value = 0;
    while (p.isDigit())
        value = value * 10u + (std::uint64_t) (p.getAndAdvance() - '0');
    return negative ? (std::uint64_t) 0 - value : value;
}

float readFloat (const juce::String& text, float low, float high) noexcept
{
    const double value = readDouble (text); // read in the C locale, whatever the global one
    return std::isnan (value) ? 0.0f : (float) juce::jlimit ((double) low, (double) high, value);
}

// Fixed-point with exactly `places` decimals. Built by hand: JUCE's and the
// standard library's number formatting both follow a global locale a host
// may have set, and a saved project must read the same everywhere.
juce::String fixed (double value, int places)
{
    std::int64_t scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    // Fills hold small numbers; the limits only keep the rounding defined.
    const auto units = std::isfinite (value) ? std::llround (juce::jlimit (-1.0e9, 1.0e9, value) * (double) scale) : 0;
    const auto magnitude = (std::uint64_t) (units < 0 ? -units : units);
    auto fraction = juce::String ((juce::uint64) (magnitude % (std::uint64_t) scale));
    fraction = juce::String::repeatedString ("0", places - fraction.length()) + fraction;
    return (units < 0 ? "-" : "") + juce::String ((juce::uint64) (magnitude / (std::uint64_t) scale)) + "." + fraction;
}

int legacyCode (int v) noexcept
{
    const auto u = (std::uint32_t) v;
    return (int) (((u >> 7) & 0x7E00u) | (u & 0xFFFFu));
}
} // namespace

namespace PileText
{
int readInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    const bool negative = skipToDigits (p);
    std::int64_t value = 0;
    const std::int64_t limit = negative ? -(std::int64_t) INT_MIN : (std::int64_t) INT_MAX;
    while (p.isDigit())
        value = std::min (limit, value * 10 + (p.getAndAdvance() - '0'));
    return (int) (negative ? -value : value);
}

juce::String write (const std::vector<Entry>& pile)
{
    juce::StringArray entries;
    for (const auto& entry : pile)
    {
        if (! entry.starred)
            continue;
        juce::StringArray codes;
        for (int code : entry.steps)
            codes.add (juce::String (code));
        auto text = juce::String (entry.id) + ":" + codes.joinIntoString (",");
        for (const auto& fill : entry.fills)
            text << "|" << fixed (fill.amount, 4) << "/" << fixed (fill.pitch, 2)
                 << "/" << juce::String ((juce::uint64) fill.seed);
        entries.add (text);
    }
    return entries.joinIntoString (";");
}

std::vector<Entry> read (const juce::String& savedText, int stepCount)
{
    std::vector<Entry> restored;
    auto text = savedText;
    const bool legacy = text.startsWith ("old:");
    if (legacy)
        text = text.substring (4);
    if (text.isEmpty())
        return restored;

    for (const auto& entryText : split (text, ';'))
    {
        const int bar = entryText.indexOfChar ('|');
        const auto head = bar < 0 ? entryText : entryText.substring (0, bar);
        const auto fillPart = bar < 0 ? juce::String() : entryText.substring (bar + 1);

        const int colon = head.indexOfChar (':');
        const auto tokens = colon < 0 ? juce::StringArray() : split (head.substring (colon + 1), ',');
        // A pattern has at least one step; an entry of none could not play.
        if (tokens.size() != stepCount || stepCount < 1)
            continue;

        Entry entry;
        entry.starred = true;
        entry.id = readInt (colon < 0 ? head : head.substring (0, colon));
        entry.steps.reserve ((size_t) stepCount);
        for (const auto& token : tokens)
        {
            const int v = readInt (token);
            const int r = legacy ? legacyCode (v) : v;
            entry.steps.push_back (std::min (stepCount - 1, r & 0x1FF) | (r & ~0x1FF));
        }

        for (const auto& piece : split (fillPart, '|'))
        {
            const auto parts = split (piece, '/');
            if (parts.size() != 3 || entry.fills.size() >= (size_t) VantorikProcessor::maxSavedFills)
                continue;
            VantorikProcessor::SavedFill fill;
            fill.amount = readFloat (parts[0], 0.0f, 1.0f);
            fill.pitch = readFloat (parts[1], -24.0f, 24.0f);
            fill.seed = (std::uint32_t) (readWrapped (parts[2]) & 0xFFFFFFFFu);
            entry.fills.push_back (fill);
        }
        restored.push_back (std::move (entry));
    }
    return restored;
}
} // namespace PileText
