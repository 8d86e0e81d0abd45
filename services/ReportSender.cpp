/*
 * Posts a report to the store from a service worker and keeps a copy on disk when it is not
 * accepted. `start` queues the job, `send` does the blocking work there, and the result is posted
 * back to the message thread, logged and then given to the caller. `statusText` and `logLine` only
 * turn a result into words. The worker reads the test overrides without a lock, so they must be
 * set before a send starts.
 */
#include "services/ReportSender.h"

#include "engine/Log.h"
#include "services/BuildSettings.h"
#include "services/JsonText.h"
#include "services/ServiceThreads.h"
#include "services/WebRequest.h"

#include <juce_events/juce_events.h>

juce::String ReportSender::endpointForTests;
juce::String ReportSender::keyForTests;
juce::File ReportSender::desktopForTests;
std::function<juce::int64()> ReportSender::clockForTests;

namespace
{
constexpr int maxReplyBytes = 65536;
// Outside text that reaches the card and the log is kept to one short line.
constexpr int maxReplyTextChars = 200;

// The key is 32 lower-case hexadecimal digits; anything else (an empty
// setting above all) is no key, and nothing is sent.
juce::String usableKey()
{
    const auto key = ReportSender::keyForTests.isNotEmpty() ? ReportSender::keyForTests : BuildSettings::reportKey();
    // The length test is what rejects an empty key, as `containsOnly` is true for an empty string.
    return key.length() == 32 && key.containsOnly ("0123456789abcdef") ? key : juce::String();
}

// A reply's text as one plain line: control characters (a forged log line's
// CR LF above all) become blanks.
juce::String oneLine (const juce::String& text)
{
    juce::String out;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Each control character gives one blank, so a CR LF leaves two. Trimming comes before the
        // cut, so blanks at the start use up none of the 200 characters.
        out += juce::String::charToString (c < 0x20 || c == 0x7F ? juce::juce_wchar (' ') : c);
    }

    return out.trim().substring (0, maxReplyTextChars);
}

juce::String saveUnsent (const juce::String& report, const juce::String& plugin)
{
    const auto now = ReportSender::clockForTests ? ReportSender::clockForTests() : juce::Time::currentTimeMillis();
    // The time is written with dots, as in 14.03.09, because some file systems refuse colons in
    // names.
    const auto name = plugin + " report " + juce::Time (now).formatted ("%Y-%m-%d %H.%M.%S") + ".json";
    const auto desktop = ReportSender::desktopForTests != juce::File() ? ReportSender::desktopForTests
                                                                       : juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    const auto logFolder = Log::file().getParentDirectory();

    // The user's Desktop is theirs: it is never created. The log's folder is ours.
    for (const auto& folder : { desktop, logFolder })
    {
        if (folder == logFolder)
            (void) folder.createDirectory();

        // A folder that is missing, or a write that fails, moves on to the next one; when both
        // fail, the empty path tells `statusText` to mention no file.
        if (! folder.isDirectory())
            continue;

        const auto file = folder.getChildFile (name);

        // Written as UTF-8 without a byte order mark and with line endings untouched, so the file
        // holds the same JSON that was to be sent.
        if (file.replaceWithText (report, false, false, nullptr))
            return file.getFullPathName();
    }

    return {};
}

ReportSender::Result send (ServiceThreads::Job& job, const juce::String& report, const juce::String& plugin)
{
    ReportSender::Result result;
    const auto key = usableKey();
    const auto address = ReportSender::endpoint();

    // Without a key or an address no request is made; `status` stays 0 and the report is still
    // saved below.
    if (key.isEmpty())
    {
        result.reason = "this build has no key for the Quenmarro store";
    }
    else if (address.isEmpty())
    {
        result.reason = "no connection to the Quenmarro store";
    }
    else
    {
        WebRequest::Options options;
        options.extraHeaders = "Content-Type: application/json\r\nX-Quenmarro-Key: " + key + "\r\n";
        options.timeoutMs = ReportSender::timeoutMs;
        options.redirects = 0; // the key and the report go to the store and nowhere else
        options.maxBodyBytes = maxReplyBytes;
        const auto reply = WebRequest::post (job, juce::URL (address), report, options);

        const auto answer = JsonText::parse (reply.body);
        // `answer` owns the object, so it must outlive `members`. A body that is not a JSON object
        // gives a null pointer, and each `member` call then returns void.
        const auto* members = answer.getDynamicObject();
        const auto member = [members] (const char* name) { return members != nullptr ? members->getProperty (name) : juce::var(); };

        result.status = reply.status;
        // Needs both status 200 and a true boolean `ok`. A web page sent with status 200 fails to
        // parse, so it counts as not accepted, with the reason "the store answered 200".
        result.accepted = reply.status == 200 && member ("ok").isBool() && static_cast<bool> (member ("ok"));
        result.number = member ("id").isVoid() ? juce::String() : oneLine (member ("id").toString());

        const auto error = member ("error").isVoid() ? juce::String() : oneLine (member ("error").toString());

        if (reply.status == 0)
            result.reason = "no connection to the Quenmarro store";
        else
            result.reason = error.isNotEmpty() ? error : "the store answered " + juce::String (reply.status);
    }

    if (! result.accepted)
        result.savedPath = saveUnsent (report, plugin);

    return result;
}
} // namespace

juce::String ReportSender::endpoint()
{
    if (endpointForTests.isNotEmpty())
    {
        const bool loopback = endpointForTests.startsWith ("http://127.0.0.1:") || endpointForTests.startsWith ("http://127.0.0.1/");
        return loopback ? endpointForTests : juce::String();
    }

    const auto host = BuildSettings::storeHost();
    return host.isEmpty() ? juce::String() : "https://" + host + "/wp-json/quenmarro/v1/plugin-report";
}

juce::String ReportSender::statusText (const Result& result)
{
    // The number is optional: with "42" the line ends in "Report number 42.", without one it stops
    // after the thanks.
    if (result.accepted)
        return "Sent. Thank you!" + (result.number.isNotEmpty() ? " Report number " + result.number + "." : juce::String());

    auto text = "Could not send it (" + result.reason + ").";

    if (result.savedPath.isNotEmpty())
        text << " It was saved as a file: please send it from " << BuildSettings::siteHost() << "/contact.";

    return text;
}

juce::String ReportSender::logLine (const Result& result)
{
    if (result.accepted)
        return "Report sent (" + result.number + ")";

    // The store's reason and the file's path are left out; the end of the log goes into later
    // reports.
    return "Report not sent (status " + juce::String (result.status) + ")" + (result.savedPath.isNotEmpty() ? ", saved as a file" : "");
}

bool ReportSender::start (const juce::String& report, const juce::String& plugin, std::function<void (const Result&)> onResult)
{
    // The texts and the callback are captured by value, since the worker outlives this call.
    return ServiceThreads::start ([report, plugin, onResult] (ServiceThreads::Job& job)
    {
        const auto result = send (job, report, plugin);

        // Posted, not called, so `onResult` may touch components; whatever it captures must cope
        // with its target being gone by then.
        juce::MessageManager::callAsync ([result, onResult]
        {
            Log::write (logLine (result));

            if (onResult)
                onResult (result);
        });
    });
}
