#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Sends a built problem report to the maker's store on a service worker and,
// when that fails, saves it as a file (on the Desktop, else beside the log).
// The result comes back to the message thread, where its log line is written
// whether or not anyone still waits for it. Started on the message thread.
struct ReportSender
{
    struct Result
    {
        bool accepted = false;
        juce::String number;    // the store's report id, when it gave one
        juce::String reason;    // why it was not accepted
        int status = 0;         // HTTP status; 0 without a connection
        juce::String savedPath; // the unsent report's file; empty when none was written
    };

    // Starts the send; `onResult` runs on the message thread after the log
    // line. False when no worker could start: then nothing was sent or saved
    // and `onResult` never runs.
    [[nodiscard]] static bool start (const juce::String& report, const juce::String& plugin, std::function<void (const Result&)> onResult);

    // The card's line for a result, and the log's.
    [[nodiscard]] static juce::String statusText (const Result& result);
    [[nodiscard]] static juce::String logLine (const Result& result);

    // The endpoint a send goes to: "https://" + the store host + the report
    // path; `endpointForTests` instead when it is set, which only a plain-HTTP
    // loopback address may be (no key travels anywhere else unencrypted).
    [[nodiscard]] static juce::String endpoint();

    // Overrides for tests, empty by default; nothing in the plug-in sets them.
    static juce::String endpointForTests; // "http://127.0.0.1:<port>/..." only
    static juce::String keyForTests;      // instead of the build's key
    static juce::File desktopForTests;    // where unsent reports go first
    static std::function<juce::int64()> clockForTests; // names the unsent file

    static constexpr int timeoutMs = 20000;
};
