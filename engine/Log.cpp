#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>

juce::String Log::name { "VANTORIK" };
juce::File Log::fileForTests;

namespace
{
// Past this size the log is cut to its second half before the next line.
constexpr juce::int64 maxLogBytes = 1048576;
constexpr int fmtBufferBytes = 2048;

juce::CriticalSection& logLock()
{
    // Created on first use so that a line written during static set-up of
    // another file still finds a lock.
    static juce::CriticalSection lock;
    return lock;
}

// The text that follows the first line feed after the middle (in characters)
// of `text`, so the kept log starts with a whole line.
juce::String secondHalf (const juce::String& text)
{
    const auto n = text.length();
    const auto piece = n >= 2 ? text.substring (n / 2) : text;
    const auto lineFeed = piece.indexOfChar ('\n');
    return lineFeed >= 0 ? piece.substring (lineFeed + 1) : juce::String();
}

// False when the log is too large but cannot be read: cutting it then would
// throw the whole log away, so the line is dropped instead.
bool trimIfTooLarge (const juce::File& logFile)
{
    if (! logFile.existsAsFile() || logFile.getSize() <= maxLogBytes)
        return true;

    juce::FileInputStream in (logFile);
    if (! in.openedOk())
        return false;

    const auto kept = secondHalf (in.readEntireStreamAsString());
    return logFile.replaceWithText (kept, false, false, "\r\n");
}
// The longest prefix of the first `length` bytes that ends on a whole
// UTF-8 character.
int completeUtf8Prefix (const char* bytes, int length)
{
    auto lead = length;
    for (int back = 0; back < 4 && lead > 0; ++back)
    {
        const auto byte = static_cast<unsigned char> (bytes[--lead]);
        if ((byte & 0xC0) != 0x80)
        {
            const int size = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : 4;
            return lead + size > length ? lead : length;
        }
    }
    return length;
}
} // namespace

juce::File Log::file()
{
    if (fileForTests.getFullPathName().isNotEmpty())
        return fileForTests;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".local/state/Quenmarro")
        .getChildFile (name + ".log");
}

void Log::setName (const juce::String& newName)
{
    const juce::ScopedLock hold (logLock());
    if (name != newName)
        name = newName;
}

void Log::write (const juce::String& text)
{
    const juce::ScopedLock hold (logLock());

    const auto logFile = file();
    if (! logFile.getParentDirectory().createDirectory())
        return;

    if (! trimIfTooLarge (logFile))
        return;

    const auto line = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S") + "  " + text + "\n";

    juce::FileOutputStream out (logFile, 16384);
    if (out.openedOk())
        out.writeText (line, false, false, "\r\n");
}

juce::String Log::fmt (const char* format, ...)
{
    if (format == nullptr)
        return {};

    char buffer[fmtBufferBytes];

    va_list args;
    va_start (args, format);
    const auto wanted = std::vsnprintf (buffer, sizeof (buffer), format, args);
    va_end (args);

    if (wanted < 0)
        return {};

    auto length = juce::jmin (wanted, fmtBufferBytes - 1);

    // When the cut fell inside a multi-byte character, drop that character's
    // leading bytes too, so the result stays valid UTF-8. (vsnprintf has
    // already put its terminator where the first lost byte was, so look at
    // the last kept character's lead byte and the length it announces.)
    if (wanted > length)
        length = completeUtf8Prefix (buffer, length);

    return juce::String::fromUTF8 (buffer, length);
}
