#pragma once

#include "support/TempHome.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

// Puts a stub xdg-open first on PATH for the life of the object. Each run
// appends its argument count and then each argument in brackets, one a line,
// to `calls`, so a test sees exactly which arguments arrived.
class StubOpener
{
public:
    StubOpener()
    {
        const auto script = bin.file ("xdg-open");
        (void) script.replaceWithText ("#!/bin/sh\n"
                                       "out=\"$(dirname \"$0\")/calls\"\n"
                                       "printf '%s\\n' \"$#\" >> \"$out.part\"\n"
                                       "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.part\"; done\n"
                                       "mv \"$out.part\" \"$out\"\n",
                                       false, false, "\n");
        (void) script.setExecutePermission (true);
        const char* old = std::getenv ("PATH");
        oldPath = old != nullptr ? old : "";
        setenv ("PATH", (bin.folder().getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~StubOpener() { setenv ("PATH", oldPath.toRawUTF8(), 1); }

    StubOpener (const StubOpener&) = delete;
    StubOpener& operator= (const StubOpener&) = delete;

    // What the stub recorded, waiting up to timeoutMs for a run to finish.
    juce::String calls (int timeoutMs = 5000) const
    {
        const auto file = bin.file ("calls");

        for (int waited = 0; ! file.existsAsFile() && waited < timeoutMs; waited += 5)
            juce::Thread::sleep (5);

        return file.loadFileAsString();
    }

    void clear() const { (void) bin.file ("calls").deleteFile(); }

private:
    testing_support::TempFolder bin { "bin" };
    juce::String oldPath;
};
