/*
 * Turns a saved state's bytes into XML, and its property texts into numbers, flags and paths.
 * setStateInformation starts with readBlob, which checks the header and the encoding before
 * parsing, then reads keys from the resulting tree. The value readers return the caller's default
 * for an absent key. Nothing here keeps state between calls.
 */
#include "processor/ProcessorStateText.h"

#include "engine/NumberText.h"
#include "engine/Utf8Text.h"
#include "engine/XmlReader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr std::uint8_t magic[4] = { 'V', 'C', '2', '!' };
} // namespace

std::unique_ptr<juce::XmlElement> ProcessorStateText::readBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (std::memcmp (bytes, magic, sizeof (magic)) != 0)
        return {};

    // The length is little-endian and put together byte by byte, so neither alignment nor the
    // machine's byte order matters: 10 01 00 00 in hex gives 272.
    const auto stored = (std::uint32_t) bytes[4] | ((std::uint32_t) bytes[5] << 8) | ((std::uint32_t) bytes[6] << 16)
                        | ((std::uint32_t) bytes[7] << 24);
    if (stored == 0)
        return {};

    // A block cut short is read only as far as its bytes go, whatever length it claims.
    auto length = std::min ((size_t) stored, (size_t) sizeInBytes - 8);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);
    if (length == 0 || length > (size_t) std::numeric_limits<int>::max()
        || ! isStrictUtf8 (reinterpret_cast<const unsigned char*> (text), length))
        return {};

    return parse (juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length)));
}

std::unique_ptr<juce::XmlElement> ProcessorStateText::parse (const juce::String& text)
{
    return XmlReader::parse (text);
}

juce::int64 ProcessorStateText::atoi64 (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (! p.isEmpty() && p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    // Accumulated as a negative number, which reaches the int64 minimum too.
    constexpr auto lowest = std::numeric_limits<juce::int64>::min();
    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (juce::int64) (*p - '0');
        // The test comes before the multiplication, since signed overflow is undefined. "42" runs
        // 0, -4, -42; once the value is pinned at the minimum, further digits leave it there.
        value = value < (lowest + digit) / 10 ? lowest : value * 10 - digit;
    }

    if (negative)
        return value;
    // The minimum has no positive counterpart, so it becomes the maximum instead of being negated.
    return value == lowest ? std::numeric_limits<juce::int64>::max() : -value;
}

int ProcessorStateText::atoi (const juce::String& text)
{
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), atoi64 (text));
}

int ProcessorStateText::readInt (const juce::ValueTree& values, const juce::Identifier& key, int def)
{
    const auto* value = values.getPropertyPointer (key);
    // Only an absent key gives the default; text without leading digits gives 0.
    return value == nullptr ? def : atoi (value->toString());
}

bool ProcessorStateText::readBool (const juce::ValueTree& values, const juce::Identifier& key, bool def)
{
    const auto* value = values.getPropertyPointer (key);
    if (value == nullptr)
        return def;
    if (value->isBool())
        return (bool) *value;
    // Values that came through XML are text, so "1" and "TRUE" count as true and "yes" as false.
    const auto text = value->toString().trim();
    return text.equalsIgnoreCase ("true") || atoi64 (text) != 0;
}

double ProcessorStateText::readDouble (const juce::ValueTree& values, const juce::Identifier& key, double def)
{
    const auto* value = values.getPropertyPointer (key);
    if (value == nullptr)
        return def;
    const auto number = ::readDouble (value->toString());
    return std::isfinite (number) ? number : def;
}

juce::String ProcessorStateText::fileNameOf (const juce::String& path)
{
    // A path of this machine may hold a backslash inside a name.
    const auto slash = path.lastIndexOfChar ('/');
    // "C:\Loops\kick.wav" gives "kick.wav", but "/loops/a\b.wav" gives "a\b.wav". With no
    // separator the cut is -1 and the whole text is the name.
    const auto cut = path.startsWithChar ('/') ? slash : juce::jmax (slash, path.lastIndexOfChar ('\\'));
    return path.substring (cut + 1);
}

juce::File ProcessorStateText::localFile (const juce::String& path)
{
    // Another system's path or a relative one gives an empty File, which callers then find is
    // neither a file nor a directory.
    if (! path.startsWithChar ('/'))
        return {};
    return juce::File (path);
}
