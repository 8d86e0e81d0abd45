#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

// A regular file that exists: not a folder, named pipe, device or socket.
// JUCE's File::existsAsFile() is true for all of those but folders, and
// opening a named pipe blocks until someone writes into it, so everything
// read from a path the user chose is asked this first. Any thread.
[[nodiscard]] inline bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
