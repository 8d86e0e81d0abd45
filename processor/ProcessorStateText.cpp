#include "processor/ProcessorStateText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr std::uint8_t magic[4] = { 'V', 'C', '2', '!' };

// A state is four levels deep (root, LITEHIDDEN, hidden tree, PARAM); the
// parser recurses per level, so a hostile document must not get far.
constexpr int maxDepth = 32;

bool nestsTooDeep (const juce::String& text)
{
    int depth = 0;
    auto p = text.getCharPointer();
    const auto skipPast = [&p] (juce::juce_wchar end)
    {
        while (! p.isEmpty() && *p != end)
            ++p;
    };

    while (! p.isEmpty())
    {
        if (p.getAndAdvance() != '<')
            continue;
        if (*p == '/' || *p == '?' || *p == '!')
        {
            if (*p == '/')
                --depth;
            skipPast ('>');
            continue;
        }
        if (++depth > maxDepth)
            return true;

        // Inside the opening tag; quoted values may hold '/' and '>'.
        while (! p.isEmpty())
        {
            const auto c = p.getAndAdvance();
            if (c == '"' || c == '\'')
            {
                skipPast (c);
                if (! p.isEmpty())
                    ++p;
            }
            else if (c == '/' && *p == '>')
            {
                --depth;
                break;
            }
            else if (c == '>')
                break;
        }
    }
    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> ProcessorStateText::readBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (std::memcmp (bytes, magic, sizeof (magic)) != 0)
        return {};

    const auto stored = (std::uint32_t) bytes[4] | ((std::uint32_t) bytes[5] << 8) | ((std::uint32_t) bytes[6] << 16)
                        | ((std::uint32_t) bytes[7] << 24);
    if (stored == 0)
        return {};

    auto length = std::min ((size_t) stored, (size_t) sizeInBytes - 8);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);
    if (length == 0 || length > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return {};

    return parse (juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length)));
}

std::unique_ptr<juce::XmlElement> ProcessorStateText::parse (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || nestsTooDeep (text))
        return {};
    return juce::parseXML (text);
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
        value = value < (lowest + digit) / 10 ? lowest : value * 10 - digit;
    }

    if (negative)
        return value;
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
    return value == nullptr ? def : atoi (value->toString());
}

bool ProcessorStateText::readBool (const juce::ValueTree& values, const juce::Identifier& key, bool def)
{
    const auto* value = values.getPropertyPointer (key);
    if (value == nullptr)
        return def;
    if (value->isBool())
        return (bool) *value;
    const auto text = value->toString().trim();
    return text.equalsIgnoreCase ("true") || atoi64 (text) != 0;
}

double ProcessorStateText::readDouble (const juce::ValueTree& values, const juce::Identifier& key, double def)
{
    const auto* value = values.getPropertyPointer (key);
    if (value == nullptr)
        return def;
    const auto number = value->toString().getDoubleValue();
    return std::isfinite (number) ? number : def;
}

juce::String ProcessorStateText::fileNameOf (const juce::String& path)
{
    // A path of this machine may hold a backslash inside a name.
    const auto slash = path.lastIndexOfChar ('/');
    const auto cut = path.startsWithChar ('/') ? slash : juce::jmax (slash, path.lastIndexOfChar ('\\'));
    return path.substring (cut + 1);
}

juce::File ProcessorStateText::localFile (const juce::String& path)
{
    if (! path.startsWithChar ('/'))
        return {};
    return juce::File (path);
}
