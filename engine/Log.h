#pragma once

#include <juce_core/juce_core.h>

// The one log file: every event worth knowing becomes one time-stamped line
// ("%Y-%m-%d %H:%M:%S", two blanks, the text, CR LF) in
// ~/.local/state/Quenmarro/<name>.log.
//
// Threads: write() may be called from any thread except the audio thread; it
// holds one process-wide lock for the whole call, so two plug-in instances in
// one process never interleave or trim under each other. file() and fmt()
// take no lock; setName() takes the write lock.
struct Log
{
    // "VANTORIK", or "VANTORIK LITE" once a LITE processor has set it in its
    // constructor (before its first line). It names the file, so the two
    // editions keep separate logs side by side. Set it with setName().
    static juce::String name;

    // Sets name under the lock write() holds, and only when it changes: an
    // instance opening while another one's timer logs never rewrites the
    // string that thread is reading.
    static void setName (const juce::String& newName);

    // When set (non-empty path), file() returns it instead of the real log.
    // Only tests set it, so that no test ever writes into the user's log.
    static juce::File fileForTests;

    // The log file; touches nothing on disk.
    [[nodiscard]] static juce::File file();

    // Appends one line holding `text` as it stands (it is never taken as a
    // format, so file names and status texts may contain '%'). A log past
    // 1 MiB is first cut to its second half. Failures drop the line silently.
    static void write (const juce::String& text);

    // printf-style formatting for our own literal formats; the result is cut
    // at 2047 bytes without splitting a UTF-8 character. Outside text goes in
    // as a "%s" argument, never as the format.
    [[nodiscard]] static juce::String fmt (const char* format, ...)
#if defined(__GNUC__)
        __attribute__ ((format (printf, 1, 2)))
#endif
        ;
};
