/*
 * Writes a shuffler's pattern as one line of text and reads it back. The line has eight fields
 * split at "|": the step count, the slice of each step, locked steps, skipped slices, step words,
 * pitches, dBs and never/always masks. The slice list goes by position, while the other lists name
 * their index and leave out zero entries. restore() checks the count before it stores anything,
 * then limits each value to its range; entries the text doesn't name keep what they held.
 */
#include "engine/PatternCodec.h"

#include "engine/Shuffler.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace
{
constexpr int lastIndex = Shuffler::maxSteps - 1;
// The low 22 bits of a step's word and the low 9 bits of a slice's masks; restore() drops higher
// bits, so a mask of 513 becomes 1.
constexpr int wordMask = 0x3FFFFF;
constexpr int fxMask = 0x1FF;

// The separators are ASCII, so the text is cut as UTF-8 bytes.
[[nodiscard]] std::string_view bytesOf (const juce::String& text) noexcept
{
    // The view points into the String's own bytes, so the String must outlive it.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// Calls visit (token) for every piece of text between separators, empty
// pieces included; an empty text has no pieces at all.
template <typename Visit>
void forEachToken (std::string_view text, char separator, Visit&& visit)
{
    if (text.empty())
        return;
    for (;;)
    {
        // Without a further separator, `end` is npos and substr takes the rest. "1,,2" gives "1",
        // "" and "2"; "1," gives "1" and "".
        const auto end = text.find (separator);
        visit (text.substr (0, end));
        if (end == std::string_view::npos)
            return;
        text.remove_prefix (end + 1);
    }
}

// A decimal prefix: blanks skipped, an optional sign, digits; the rest is
// ignored and no digits read as 0. Numbers beyond an int are pinned to its
// range rather than wrapping.
[[nodiscard]] int readInt (std::string_view token) noexcept
{
    size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t' || token[i] == '\n' || token[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+'))
        negative = token[i++] == '-';
    // One past the largest int, so that -2147483648 can still be read. Pinning after each digit
    // keeps the product far inside 64 bits, however long the number.
    constexpr int64_t limit = (int64_t) std::numeric_limits<int>::max() + 1;
    int64_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
        value = std::min (limit, value * 10 + (token[i] - '0'));
    if (negative)
        return (int) -value;
    return (int) std::min<int64_t> (value, std::numeric_limits<int>::max());
}

// The n-th field of a text split at "|"; a field missing at the end is empty.
[[nodiscard]] std::string_view field (std::string_view text, int n) noexcept
{
    std::string_view result;
    int index = 0;
    forEachToken (text, '|', [&] (std::string_view token) {
        if (index++ == n)
            result = token;
    });
    return result;
}

// Pieces without a colon are skipped. readInt stops at the first character that isn't a digit, so
// "3:5:7" gives (3, 5), and a missing number gives 0.
template <typename Function>
void forEachPairIn (std::string_view text, Function&& function)
{
    forEachToken (text, ',', [&] (std::string_view token) {
        const auto colon = token.find (':');
        if (colon != std::string_view::npos)
            function (readInt (token.substr (0, colon)), readInt (token.substr (colon + 1)));
    });
}

// Drops an index outside the table, so restore() can pass on numbers straight from the text.
template <typename T>
void store (Shuffler::Table<T>& table, int index, T value) noexcept
{
    if (index >= 0 && index <= lastIndex)
        table[(size_t) index].exchange (value);
}

// Unlike store(), checks no index: the caller must stay within 0..lastIndex.
template <typename T>
[[nodiscard]] int load (const Shuffler::Table<T>& table, int index) noexcept
{
    return (int) table[(size_t) index].load();
}

void appendList (juce::String& out, bool& first, const juce::String& entry)
{
    if (! first)
        out << ",";
    out << entry;
    first = false;
}
} // namespace

juce::String PatternCodec::encode (const Shuffler& shuffler)
{
    // Read once and clamped, so the count in the text matches the entries written and no index
    // leaves the tables.
    const int count = std::clamp (shuffler.steps.load(), 0, Shuffler::maxSteps);

    juce::String slices, locked, skipped, words, pitches, dbs, masks;
    bool firstSlice = true, firstLocked = true, firstSkipped = true, firstWord = true, firstPitch = true,
         firstDb = true, firstMask = true;
    for (int i = 0; i < count; ++i)
    {
        const juce::String index (i);
        appendList (slices, firstSlice, juce::String (load (shuffler.stepSlice, i)));
        if (load (shuffler.stepLocked, i) != 0)
            appendList (locked, firstLocked, index);
        if (load (shuffler.sliceSkipped, i) != 0)
            appendList (skipped, firstSkipped, index);
        if (const int word = load (shuffler.stepFx, i); word != 0)
            appendList (words, firstWord, index + ":" + juce::String (word));
        if (const int pitch = load (shuffler.slicePitch, i); pitch != 0)
            appendList (pitches, firstPitch, index + ":" + juce::String (pitch));
        if (const int db = load (shuffler.sliceDb, i); db != 0)
            appendList (dbs, firstDb, index + ":" + juce::String (db));
        const int never = load (shuffler.sliceNever, i);
        const int always = load (shuffler.sliceAlways, i);
        if (never != 0 || always != 0)
            appendList (masks, firstMask, index + ":" + juce::String (never) + ":" + juce::String (always));
    }

    // Empty lists keep their separators, since fields are found by number. Four steps on slices 0
    // to 3, with step 2 locked and slice 1 at pitch -3, give "4|0,1,2,3|2|||1:-3||".
    return juce::String (count) + "|" + slices + "|" + locked + "|" + skipped + "|" + words + "|" + pitches + "|"
           + dbs + "|" + masks;
}

bool PatternCodec::restore (const juce::String& text, int sliceCount, Shuffler& shuffler)
{
    const auto line = bytesOf (text);
    int fields = 0;
    forEachToken (line, '|', [&] (std::string_view) { ++fields; });
    // Needs at least the count and the slice list, and a count equal to sliceCount. Returning here
    // leaves the shuffler untouched.
    if (fields < 2 || readInt (field (line, 0)) != sliceCount)
        return false;

    // Out-of-range values are pinned, not refused: "3:40" stores a pitch of 12 for slice 3.
    forEachPairIn (field (line, 5), [&] (int i, int v) { store (shuffler.slicePitch, i, std::clamp (v, -12, 12)); });
    forEachPairIn (field (line, 6), [&] (int i, int v) { store (shuffler.sliceDb, i, std::clamp (v, -24, 12)); });

    forEachToken (field (line, 7), ',', [&] (std::string_view token) {
        int parts[3] {};
        int count = 0;
        forEachToken (token, ':', [&] (std::string_view part) {
            if (count < 3)
                parts[count] = readInt (part);
            ++count;
        });
        // An index and a never mask are required; a missing always mask reads as 0, and parts
        // after the third are ignored.
        if (count < 2)
            return;
        const int never = parts[1];
        const int always = count >= 3 ? parts[2] : 0;
        store (shuffler.sliceNever, parts[0], never & fxMask);
        // Never wins where both masks hold a bit: never 5 with always 6 stores always as 2.
        store (shuffler.sliceAlways, parts[0], ~never & always & fxMask);
    });

    // With a sliceCount of 0 no step is stored, so the clamp below never gets an upper bound of
    // -1.
    const int stepsFromText = std::min (sliceCount, Shuffler::maxSteps);
    int step = 0;
    forEachToken (field (line, 1), ',', [&] (std::string_view token) {
        if (step < stepsFromText)
            store (shuffler.stepSlice, step, std::clamp (readInt (token), 0, sliceCount - 1));
        // Counts empty pieces too, so later steps keep their places: "0,,2" puts slice 0 on step 1
        // and slice 2 on step 2.
        ++step;
    });

    const auto flagEach = [] (std::string_view list, Shuffler::Table<std::uint8_t>& table) {
        forEachToken (list, ',', [&] (std::string_view token) {
            // An empty piece would read as 0 and flag entry 0. Flags are only set here, never
            // cleared.
            if (! token.empty())
                store (table, readInt (token), (std::uint8_t) 1);
        });
    };
    flagEach (field (line, 2), shuffler.stepLocked);
    flagEach (field (line, 3), shuffler.sliceSkipped);

    forEachPairIn (field (line, 4), [&] (int i, int v) { store (shuffler.stepFx, i, v & wordMask); });
    return true;
}

// Passes on the numbers as read, without a range or index check, so `function` has to limit them
// itself.
void PatternCodec::forEachPair (const juce::String& text, const std::function<void (int, int)>& function)
{
    forEachPairIn (bytesOf (text), function);
}
