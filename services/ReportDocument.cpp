/*
 * Gathers the problem report and writes it as one line of JSON. `Report::build` fills one object
 * from its arguments, `systemFacts`, `logTail` and `recentCrashes`, and hands it to
 * `JsonText::oneLine`. Log and crash texts pass through `scrub` on the way in; the message and the
 * system facts do not. Missing sources give an empty text or list, so the document keeps the same
 * members.
 */
#include "services/BuildSettings.h"
#include "services/JsonText.h"
#include "services/Report.h"
#include "services/SystemFacts.h"

#include "engine/Log.h"

#include <algorithm>

juce::File Report::homeForTests;
juce::String Report::loginForTests;
juce::File Report::crashFolderForTests;
std::function<juce::int64()> Report::clockForTests;

namespace
{
// The product's own name: LITE's crashes are found by it too.
constexpr const char* productWord = "VANTORIK";

juce::int64 nowMs()
{
    return Report::clockForTests ? Report::clockForTests() : juce::Time::currentTimeMillis();
}

// Masks the home folder (first, so a path inside it keeps its tail after "~")
// and then the login name wherever else it stands. Login names of one or two
// letters would mask half the text, so they are left alone.
juce::String scrub (juce::String text)
{
    // With the home folder /home/studio and the login "studio", "/home/studio/a.log" becomes
    // "~/a.log". Masking the login first would leave "/home/<user>/a.log", which the home folder
    // no longer matches.
    const auto home = (Report::homeForTests != juce::File() ? Report::homeForTests
                                                            : juce::File::getSpecialLocation (juce::File::userHomeDirectory))
                          .getFullPathName();

    if (home.isNotEmpty())
        text = text.replace (home, "~");

    const auto login = Report::loginForTests.isNotEmpty() ? Report::loginForTests : juce::SystemStats::getLogonName();

    if (login.length() > 2)
        text = text.replace (login, "<user>");

    return text;
}

juce::var systemFacts (const juce::String& format)
{
    auto* facts = new juce::DynamicObject();
    // The var takes shared ownership at once, so the object is freed on every way out; `facts` is
    // valid only while a var holds it.
    const juce::var object (facts);
    facts->setProperty ("host", SystemFacts::host());
    facts->setProperty ("format", format);
    facts->setProperty ("os", SystemFacts::os());
    facts->setProperty ("model", SystemFacts::model());
    facts->setProperty ("cpu", SystemFacts::cpu());
    facts->setProperty ("memoryMB", SystemFacts::memoryMB());
    return object;
}

juce::String logTail()
{
    const auto file = Log::file();

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    const auto text = file.loadFileAsString();
    const int length = text.length();
    // The newest text is at the end, so the start is dropped: of 614500 characters the first 100
    // go. The limit counts characters before masking.
    return scrub (length > Report::maxLogChars ? text.substring (length - Report::maxLogChars) : text);
}

juce::Array<juce::var> recentCrashes()
{
    juce::Array<juce::var> crashes;
    const auto folder = Report::crashFolderForTests;

    if (folder == juce::File() || ! folder.isDirectory())
        return crashes;

    const auto since = nowMs() - Report::crashAgeMs;
    struct Candidate
    {
        // The time is read once per file, so the sort compares fixed values even if a file changes
        // meanwhile.
        juce::File file;
        juce::int64 modified;
    };
    std::vector<Candidate> candidates;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.ips;*.crash"))
    {
        const auto modified = file.getLastModificationTime().toMilliseconds();

        // A file exactly 14 days old is already too old.
        if (modified > since)
            candidates.push_back ({ file, modified });
    }

    std::sort (candidates.begin(), candidates.end(), [] (const Candidate& a, const Candidate& b) { return a.modified > b.modified; });

    // Newest first, and no file is read once three have matched.
    for (const auto& candidate : candidates)
    {
        // Counts matches, not files read: crash reports of other programs are skipped without
        // using up a place.
        if (crashes.size() >= Report::maxCrashes)
            break;

        const auto text = candidate.file.loadFileAsString();

        // The whole text is searched, so a mention beyond the part that is kept still counts.
        if (! text.containsIgnoreCase (productWord))
            continue;

        auto* crash = new juce::DynamicObject();
        const juce::var object (crash);
        crash->setProperty ("file", candidate.file.getFileName());
        crash->setProperty ("text", scrub (text.substring (0, Report::maxCrashChars)));
        crashes.add (object);
    }

    return crashes;
}
} // namespace

juce::String Report::build (const juce::String& plugin, const juce::String& format, const juce::String& message)
{
    auto* report = new juce::DynamicObject();
    const juce::var document (report);
    report->setProperty ("plugin", plugin);
    report->setProperty ("version", BuildSettings::version());
    report->setProperty ("message", message.substring (0, maxMessageChars));
    report->setProperty ("system", systemFacts (format));
    report->setProperty ("log", logTail());
    report->setProperty ("crashes", recentCrashes());
    return JsonText::oneLine (document);
}
