/*
 * Plants a log and crash files in a temporary folder, builds a report from them and checks the
 * resulting JSON both as raw text and as a parsed value. The fixture points the static hooks of
 * Log and Report at that folder, a fixed clock and an invented home and login. A test prepares its
 * files first and then calls build(), which leaves the raw text in a member and returns the parsed
 * form. The hooks are process-wide, so they are cleared after each test. The last test needs none
 * of this and checks the JSON writer and reader by themselves.
 */
#include "engine/Log.h"
#include "services/JsonText.h"
#include "services/Report.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <set>

namespace
{
constexpr juce::int64 dayMs = 86400000;

class ReportDocument : public ::testing::Test
{
protected:
    // The crash folder is made here because crash() writes straight into it. The log's folder is
    // left to writeLog(), so a test that writes no log runs without one.
    void SetUp() override
    {
        Log::fileForTests = temp.file ("logs/VANTORIK.log");
        Report::crashFolderForTests = temp.file ("crashes");
        ASSERT_TRUE (Report::crashFolderForTests.createDirectory().wasOk());
        // Captures the fixture itself, so changes to `now` are seen at once. TearDown() must drop
        // this function before the fixture is destroyed.
        Report::clockForTests = [this] { return now; };
        Report::homeForTests = juce::File ("/home/tester");
        Report::loginForTests = "tester";
    }

    void TearDown() override
    {
        Log::fileForTests = juce::File();
        Report::crashFolderForTests = juce::File();
        Report::clockForTests = nullptr;
        Report::homeForTests = juce::File();
        Report::loginForTests = {};
    }

    // Overwrites `text` on each call, so checks on the raw JSON must come before the next build.
    // The defaults serve tests that care just about the log or the crashes.
    juce::var build (const juce::String& message = "It broke", const juce::String& plugin = "VANTORIK")
    {
        text = Report::build (plugin, "VST3", message);
        return juce::JSON::parse (text);
    }

    void writeLog (const juce::String& log)
    {
        ASSERT_TRUE (Log::file().getParentDirectory().createDirectory().wasOk());
        // No UTF-16, no byte order mark, and a null line ending, which makes JUCE leave the line
        // breaks as given. Tests can therefore compare the report's log with the string they
        // wrote, character by character.
        ASSERT_TRUE (Log::file().replaceWithText (log, false, false, nullptr));
    }

    // Ages count back from `now` and may be fractions: 0.1 days is 8,640,000 ms, or 2.4 hours.
    void crash (const juce::String& name, double daysOld, const juce::String& contents)
    {
        const auto file = Report::crashFolderForTests.getChildFile (name);
        ASSERT_TRUE (file.replaceWithText (contents));
        // Must follow the write, which would stamp the file with the real time again.
        ASSERT_TRUE (file.setLastModificationTime (juce::Time (now - static_cast<juce::int64> (daysOld * dayMs))));
    }

    // Keeps the report's order, which the callers check. The report must hold an array under
    // "crashes", since getArray() gives null for other types.
    static juce::StringArray crashNames (const juce::var& report)
    {
        juce::StringArray names;

        for (const auto& c : *report["crashes"].getArray())
            names.add (c["file"].toString());

        return names;
    }

    testing_support::TempFolder temp { "report" };
    // Read once per test, so file ages stay exact however long the test takes.
    juce::int64 now = juce::Time::currentTimeMillis();
    juce::String text;
};

TEST_F (ReportDocument, AllKeysInOrderWithNoLogAndNoCrashes)
{
    // Neither the file nor its folder exists, which must give an empty log string rather than a
    // missing key.
    Log::fileForTests = temp.file ("nothing/here.log");
    const auto report = build ("");

    // Checked on the raw text, because parsing would hide spaces between the tokens.
    EXPECT_TRUE (text.startsWith ("{\"plugin\":\"VANTORIK\",\"version\":\"1.0.0\",\"message\":\"\",\"system\":{\"host\":"));
    auto* object = report.getDynamicObject();
    ASSERT_NE (object, nullptr);
    const char* keys[] = { "plugin", "version", "message", "system", "log", "crashes" };
    // Stops the test on a wrong count, before the loop asks for names by index.
    ASSERT_EQ (object->getProperties().size(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (object->getProperties().getName (i).toString(), keys[i]);

    const char* facts[] = { "host", "format", "os", "model", "cpu", "memoryMB" };
    auto* system = report["system"].getDynamicObject();
    ASSERT_NE (system, nullptr);
    ASSERT_EQ (system->getProperties().size(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (system->getProperties().getName (i).toString(), facts[i]);

    EXPECT_EQ (report["system"]["format"].toString(), "VST3");
    EXPECT_TRUE (report["system"]["os"].toString().contains ("Linux "));
    // JUCE's parser picks the integer type by the size of the number, so both are accepted.
    EXPECT_TRUE (report["system"]["memoryMB"].isInt() || report["system"]["memoryMB"].isInt64());
    EXPECT_GT (static_cast<int> (report["system"]["memoryMB"]), 0);
    EXPECT_EQ (report["log"].toString(), "");
    ASSERT_TRUE (report["crashes"].isArray());
    EXPECT_EQ (report["crashes"].size(), 0);
}

TEST_F (ReportDocument, MessageAndLogLimits)
{
    // Characters, not bytes: the message is built of a two-byte letter.
    const auto letter = juce::String::charToString (0x00E9);
    // 8000 characters but 15,999 bytes in UTF-8, so a limit counted in bytes would already cut
    // this one.
    const auto message = juce::String::repeatedString (letter, 7999) + "x";
    // (Long texts are compared with == so a failure does not print them.)
    EXPECT_TRUE (build (message)["message"].toString() == message);
    // One character more, 8001, loses the last one: a message keeps its beginning.
    EXPECT_TRUE (build (message + "y")["message"].toString() == message);

    // The message is never scrubbed.
    EXPECT_EQ (build ("see /home/tester/x by tester")["message"].toString(), "see /home/tester/x by tester");

    // 1 + 614,390 + 9 characters, exactly the limit. The "A" marks the first character that must
    // survive.
    const auto log = "A" + juce::String::repeatedString ("0123456789", 61439) + "abcdefghi";
    ASSERT_EQ (log.length(), 614400);
    writeLog (log);
    EXPECT_TRUE (build()["log"].toString() == log);
    // At 614,401 characters the leading "Z" goes: unlike the message, a log keeps its end, where
    // the latest lines are.
    writeLog ("Z" + log);
    EXPECT_TRUE (build()["log"].toString() == log);
}

TEST_F (ReportDocument, ScrubMasksHomeThenLogin)
{
    // The home folder has to be replaced first. Masking the login first would turn the path into
    // /home/<user>/Music, which no longer matches the home folder. Neither match needs a word
    // boundary, hence "multi<user>plex" and "~ish".
    writeLog ("open /home/tester/Music/x.wav by tester\r\nmultitesterplex /home/testerish\r\n");
    EXPECT_EQ (build()["log"].toString(), "open ~/Music/x.wav by <user>\r\nmulti<user>plex ~ish\r\n");

    // A two-letter login is left alone, or "about" would become "<user>out". The home folder is
    // still masked.
    Report::homeForTests = juce::File ("/home/ab");
    Report::loginForTests = "ab";
    writeLog ("open /home/ab/x.wav by ab, about");
    EXPECT_EQ (build()["log"].toString(), "open ~/x.wav by ab, about");
}

TEST_F (ReportDocument, CrashReportsNewestFirstWithinTwoWeeks)
{
    // Written out of age order, so the expected order can come from the file times alone. Left out
    // are the files 20 and exactly 14 days old, the .txt despite its fresh date, and the one that
    // lacks the name. Case doesn't matter, and a hidden file counts.
    crash ("five.ips", 5, "Process: Host\nvantorik frame");
    crash ("two.crash", 2, "Thread 0 VANTORIK.vst3 in /home/tester/x");
    crash ("twenty.ips", 20, "vantorik");
    crash ("exactly.ips", 14, "vantorik");
    crash ("recent.txt", 0.1, "vantorik");
    crash ("other.ips", 1, "some other program");
    crash (".hidden.ips", 3, "VANTORIK");

    // The files name VANTORIK without LITE and are still found, so the search doesn't depend on
    // the plugin name passed in.
    const auto report = build ("x", "VANTORIK LITE");
    EXPECT_EQ (crashNames (report).joinIntoString (","), "two.crash,.hidden.ips,five.ips");
    EXPECT_EQ (report["crashes"][0]["text"].toString(), "Thread 0 VANTORIK.vst3 in ~/x");
    EXPECT_EQ (report["plugin"].toString(), "VANTORIK LITE");

    auto* first = report["crashes"][0].getDynamicObject();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getProperties().getName (0).toString(), "file");
    EXPECT_EQ (first->getProperties().getName (1).toString(), "text");
}

TEST_F (ReportDocument, CrashTextIsCutBeforeScrubbing)
{
    // The name stands at the start, inside the part that is kept, while "tail" lies wholly past
    // the limit. The text has no home folder or login in it, so masking can't change the length
    // compared below.
    crash ("big.ips", 1, "vantorik " + juce::String::repeatedString ("x", Report::maxCrashChars) + "tail");
    const auto crashText = build()["crashes"][0]["text"].toString();
    EXPECT_EQ (crashText.length(), Report::maxCrashChars);
    EXPECT_FALSE (crashText.contains ("tail"));
}

TEST_F (ReportDocument, ReadingEndsAtTheThirdMatch)
{
    // The two newest don't match and must be read to find that out. The next three fill the
    // report, so the last two, though they match, must stay unopened.
    crash ("a.ips", 1, "no match");
    crash ("b.ips", 2, "no match");
    crash ("c.ips", 3, "VANTORIK");
    crash ("d.ips", 4, "Vantorik");
    crash ("e.ips", 5, "vantorik");
    crash ("f.ips", 6, "vantorik");
    crash ("g.ips", 7, "vantorik");

    // The kernel tells which files were opened.
    const int watch = inotify_init1 (IN_NONBLOCK);
    // The watch starts after the files are written, or the opens made by crash() would be counted
    // too.
    ASSERT_GE (watch, 0);
    ASSERT_GE (inotify_add_watch (watch, Report::crashFolderForTests.getFullPathName().toRawUTF8(), IN_OPEN), 0);

    const auto report = build();
    EXPECT_EQ (crashNames (report).joinIntoString (","), "c.ips,d.ips,e.ips");

    // A set, since one file may be opened more than once.
    std::set<std::string> opened;
    // The buffer is read through inotify_event pointers and needs that type's alignment.
    alignas (inotify_event) char events[8192];

    // By now build() has returned and its events are queued. The descriptor doesn't block, so
    // read() gives -1 once the queue is empty and the loop ends.
    for (ssize_t got; (got = read (watch, events, sizeof (events))) > 0;)
        for (char* p = events; p < events + got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (p);

            // Events about the watched folder itself carry no name, and opens of folders are not
            // of interest.
            if (event->len > 0 && (event->mask & IN_ISDIR) == 0)
                opened.insert (event->name);

            // Records vary in size: `len` covers the name with its padding, so this lands on the
            // next header.
            p += sizeof (inotify_event) + event->len;
        }

    close (watch);
    EXPECT_EQ (opened, (std::set<std::string> { "a.ips", "b.ips", "c.ips", "d.ips", "e.ips" }));
}

TEST_F (ReportDocument, ControlCharactersStillMakeOneLineOfJson)
{
    juce::String log;
    // Mixes control characters, JSON's own special characters, a Unicode line separator and a
    // character that takes four bytes in UTF-8.
    log << "bell " << juce::String::charToString (7) << " nul-less controls " << juce::String::charToString (0x1B)
        << juce::String::charToString (0x7F) << " quote \" back \\ tab \t line\r\n"
        << juce::String::charToString (0x2028) << juce::String::charToString (0x1F941) << "\r\n";
    writeLog (log);

    const auto report = build ("two\nlines");
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.contains ("\\a"));
    EXPECT_TRUE (text.contains ("\\u0007"));
    EXPECT_EQ (report["log"].toString(), log);
    EXPECT_EQ (report["message"].toString(), "two\nlines");

    // Valid UTF-8 throughout.
    const auto bytes = text.toStdString();
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (bytes.data(), static_cast<int> (bytes.size())));
}

TEST (JsonText, WritesWhatJsonReadersAccept)
{
    auto* object = new juce::DynamicObject();
    // Takes shared ownership of the object, which keeps the raw pointer valid for the calls below.
    const juce::var value (object);
    object->setProperty ("big", juce::int64 (1) << 53);
    object->setProperty ("half", 0.5);
    // JSON has no form for NaN, so null is expected in its place.
    object->setProperty ("nan", std::nan (""));
    object->setProperty ("list", juce::Array<juce::var> { true, false, juce::var() });
    object->setProperty ("empty", juce::Array<juce::var>());

    EXPECT_EQ (JsonText::oneLine (value), "{\"big\":9007199254740992,\"half\":0.5,\"nan\":null,\"list\":[true,false,null],\"empty\":[]}");
    EXPECT_EQ (JsonText::lines (value), "{\r\n  \"big\": 9007199254740992,\r\n  \"half\": 0.5,\r\n  \"nan\": null,\r\n"
                                        "  \"list\": [\r\n    true,\r\n    false,\r\n    null\r\n  ],\r\n  \"empty\": []\r\n}");
    // Nesting is accepted to 64 levels and refused at 65.
    EXPECT_TRUE (JsonText::parse (juce::String::repeatedString ("[", 65) + juce::String::repeatedString ("]", 65)).isVoid());
    EXPECT_TRUE (JsonText::parse (juce::String::repeatedString ("[", 64) + juce::String::repeatedString ("]", 64)).isArray());
    EXPECT_TRUE (JsonText::parse ("{\"a\": \"[[[[\"}").isObject());
    EXPECT_TRUE (JsonText::parse ("{broken").isVoid());

    // Integer parts past 18 digits and exponents past 4 would overflow JUCE's reader; fractions
    // and an exponent's leading zeros may be long.
    EXPECT_TRUE (JsonText::parse ("[-9223372036854775808]").isVoid());
    EXPECT_TRUE (JsonText::parse ("[1234567890123456789.5]").isVoid());
    // A double can't hold this 18-digit number exactly, so equality shows that it stayed an
    // integer.
    EXPECT_EQ (static_cast<juce::int64> (JsonText::parse ("[123456789012345678]")[0]), 123456789012345678);
    EXPECT_TRUE (JsonText::parse ("[0.1234567890123456789012, 1e-0000000000000000000005]").isArray());
    EXPECT_TRUE (JsonText::parse ("[\"12345678901234567890123\"]").isArray());
    EXPECT_TRUE (JsonText::parse ("[1e-30, 2E+0308]").isArray());
    EXPECT_TRUE (JsonText::parse ("{\"ed\": 2e3777777777777777777777   \\\"entry\": null}").isVoid());
    const auto feed = juce::File (VANTORIK_SOURCE_DIR).getChildFile ("tests/data/bad-files/update-feed-overflow.json");
    EXPECT_TRUE (JsonText::parse (feed.loadFileAsString()).isVoid());
    EXPECT_TRUE (JsonText::parse ("[1e12345]").isVoid());
    // Strings as JUCE's reader sees them: single quotes count, and a minus before a quote is
    // no number, so digits after either are never taken for a string's.
    EXPECT_TRUE (JsonText::parse ("['\"', 88888888888888888888888]").isVoid());
    EXPECT_TRUE (JsonText::parse ("[-\"x\", 5]").isVoid());
    // A minus may be parted from its digits by a space.
    EXPECT_TRUE (JsonText::parse ("[- 5, 1e-3]").isArray());
    const auto found = juce::File (VANTORIK_SOURCE_DIR).getChildFile ("tests/data/bad-files/json-minus-quote.json");
    EXPECT_TRUE (JsonText::parse (found.loadFileAsString()).isVoid());
}
} // namespace
