#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{
class Component;
}
struct Theme;

// The problem report: `build` turns the user's message and a snapshot of the
// machine into one line of JSON (the plug-in, its version, the message, six
// system facts, the end of the log and up to three recent crash reports that
// mention the product), with the home folder and the login name masked in the
// log and crash texts. `open` lays the report card over a window; the card
// sends the report on a service worker. Message thread; `build` reads files
// but never the network.
class Report
{
public:
    // plugin: "VANTORIK" or "VANTORIK LITE"; format: the host-facing wrapper's
    // name ("VST3", "LV2"...); message: as typed, already trimmed. Never fails.
    [[nodiscard]] static juce::String build (const juce::String& plugin, const juce::String& format, const juce::String& message);

    // Opens the report card over `from`'s parent (hiding `from`, which stays
    // hidden), or inside `from` when it has no parent. A null `from` does nothing.
    static void open (const juce::String& plugin, const juce::String& format, juce::Component* from, const Theme& theme);

    static constexpr int maxMessageChars = 8000;
    static constexpr int maxLogChars = 614400;
    static constexpr int maxCrashChars = 153600;
    static constexpr int maxCrashes = 3;
    static constexpr juce::int64 crashAgeMs = 1209600000; // 14 days

    // Overrides for tests, all empty by default; nothing in the plug-in sets them.
    static juce::File homeForTests;         // the home folder that is masked
    static juce::String loginForTests;      // the login name that is masked
    static juce::File crashFolderForTests;  // Linux keeps no crash reports of its own
    static std::function<juce::int64()> clockForTests; // milliseconds since 1970
};
