/*
 * Exercises the log by writing lines through Log::write and reading the resulting file back as
 * text. The fixture redirects the static Log::fileForTests before each of its tests and resets it
 * afterwards, since that path and Log::name are shared by the whole process. Size tests first
 * plant a prepared file byte for byte, then write one line and look at what survived. The
 * formatting tests at the end touch no file and need no fixture.
 */
#include "engine/Log.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Every test points the log into a temporary folder and puts it back after,
// so that no test writes to the user's real log.
class LogTest : public ::testing::Test
{
protected:
    // `temp` is a member, so its folder is created before SetUp and outlives TearDown.
    void SetUp() override { Log::fileForTests = temp.file ("logs/test.log"); }
    void TearDown() override
    {
        Log::fileForTests = juce::File();
        // One test changes the name, and as a static it would otherwise leak into later tests.
        Log::name = "VANTORIK";
    }

    juce::String contents() const { return Log::fileForTests.loadFileAsString(); }

    testing_support::TempFolder temp { "log" };
};

// "YYYY-MM-DD HH:MM:SS" and two blanks.
bool startsWithStamp (const juce::String& text)
{
    // Each 'd' stands for a digit and every other character for itself. Only the shape is checked,
    // so a month of 99 would pass.
    const juce::String pattern ("dddd-dd-dd dd:dd:dd  ");
    if (text.length() < pattern.length())
        return false;
    for (int i = 0; i < pattern.length(); ++i)
        if (pattern[i] == 'd' ? ! juce::CharacterFunctions::isDigit (text[i]) : text[i] != pattern[i])
            return false;
    return true;
}

// Writes `text` byte for byte, with no line-ending conversion.
void writeRaw (const juce::File& file, const std::string& text)
{
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
}
} // namespace

TEST_F (LogTest, LineIsTimeStampTwoBlanksTextAndCrLf)
{
    const auto before = juce::Time::getCurrentTime();
    // The percent signs and the %s show that the text is written as it stands and not used as a
    // format.
    Log::write ("Move: loaded 100% of \"a %s b.wav\"");

    const auto text = contents();
    ASSERT_TRUE (startsWithStamp (text)) << text;
    // The stamp takes 19 characters, so the rest begins with the two blanks.
    EXPECT_EQ (text.substring (19), "  Move: loaded 100% of \"a %s b.wav\"\r\n");

    // The stamp is the local time of the call, in whole seconds.
    const auto stamp = text.substring (0, 19);
    // Zero-padded fields from year down to second sort as text in time order, so plain string
    // comparison works. The extra second in the upper bound gives the test some slack.
    const auto expectedLow = before.formatted ("%Y-%m-%d %H:%M:%S");
    const auto expectedHigh = (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (1)).formatted ("%Y-%m-%d %H:%M:%S");
    EXPECT_GE (stamp.compare (expectedLow), 0) << stamp;
    EXPECT_LE (stamp.compare (expectedHigh), 0) << stamp;
}

TEST_F (LogTest, EmptyTextAndLinesAppendInOrder)
{
    Log::write ("");
    Log::write ("second");
    const auto lines = juce::StringArray::fromLines (contents());
    ASSERT_EQ (lines.size(), 3); // the last entry is what follows the final CR LF
    EXPECT_TRUE (startsWithStamp (lines[0]));
    // 19 characters of stamp and two blanks: an empty text still gives a full line.
    EXPECT_EQ (lines[0].length(), 21);
    EXPECT_TRUE (lines[1].endsWith ("  second"));
    EXPECT_TRUE (lines[2].isEmpty());
    EXPECT_TRUE (contents().endsWith ("  \r\n" + lines[1] + "\r\n"));
}

TEST_F (LogTest, TextOfSeveralLinesContinuesWithoutStamps)
{
    Log::write ("first\nsecond\r\nthird");
    const auto text = contents();
    EXPECT_TRUE (text.endsWith ("  first\r\nsecond\r\nthird\r\n")) << text;
    // A doubled CR would mean that the existing CR LF had been converted again.
    EXPECT_FALSE (text.contains ("\r\r"));
}

TEST_F (LogTest, FirstLineCreatesMissingFolders)
{
    Log::fileForTests = temp.file ("a/b/c/deep.log");
    ASSERT_FALSE (temp.file ("a").exists());
    Log::write ("hello");
    EXPECT_TRUE (temp.file ("a/b/c/deep.log").existsAsFile());
}

TEST_F (LogTest, FileOfExactlyOneMebibyteIsNotTrimmed)
{
    // Exactly 1048576 bytes. The file grows beyond that with the new line, yet nothing is cut, so
    // the size that counts is the one before appending.
    const std::string body = std::string (1048576 - 2, 'x') + "\r\n";
    writeRaw (Log::fileForTests, body);
    Log::write ("new");
    const auto text = contents();
    EXPECT_TRUE (text.startsWith (juce::String (body)));
    EXPECT_TRUE (text.endsWith ("  new\r\n"));
}

TEST_F (LogTest, TrimKeepsWholeLinesAfterTheMiddleCountedInCharacters)
{
    // A first half of two-byte characters puts the middle in characters far
    // later than the middle in bytes.
    std::string body;
    // These lines take 202 bytes but 102 characters each: 525200 bytes and 265200 characters in
    // all.
    for (int i = 0; i < 2600; ++i)
    {
        for (int c = 0; c < 100; ++c)
            body += "\xc3\xa9"; // é
        body += "\r\n";
    }
    const auto wideChars = 2600 * 102;
    for (int i = 0; i < 5300; ++i)
        body += juce::String::formatted ("line %05d", i).paddedRight ('.', 98).toStdString() + "\r\n";
    ASSERT_GT (body.size(), 1048576u);

    const auto characters = wideChars + 5300 * 100;
    const auto middleLine = (characters / 2 - wideChars) / 100; // the line the middle falls in
    writeRaw (Log::fileForTests, body);

    Log::write ("after the cut");
    const auto lines = juce::StringArray::fromLines (contents());
    ASSERT_GT (lines.size(), 2);
    EXPECT_TRUE (lines[0].startsWith (juce::String::formatted ("line %05d.", middleLine + 1))) << lines[0];
    EXPECT_TRUE (lines[lines.size() - 2].endsWith ("  after the cut"));
    EXPECT_TRUE (startsWithStamp (lines[lines.size() - 2]));
    // 3975 kept lines, the new one and the empty entry after the last CR LF make 3977.
    EXPECT_EQ (lines.size(), 5300 - (middleLine + 1) + 2);
    EXPECT_LT (Log::fileForTests.getSize(), 1048576 / 2);
}

TEST_F (LogTest, TrimOfOneByteMoreCutsBeforeAppending)
{
    std::string body;
    while (body.size() < 1048577 - 10)
        body += "0123456789abcdefghijklmnopqrstuvwxyz\r\n";
    body.resize (1048577 - 2);
    body += "\r\n";
    ASSERT_EQ (body.size(), 1048577u);
    writeRaw (Log::fileForTests, body);

    Log::write ("new");
    EXPECT_LT (Log::fileForTests.getSize(), 600000);
    const auto lines = juce::StringArray::fromLines (contents());
    // A complete first line shows that the cut fell just after a line feed.
    EXPECT_EQ (lines[0], "0123456789abcdefghijklmnopqrstuvwxyz");
    EXPECT_TRUE (lines[lines.size() - 2].endsWith ("  new"));
}

TEST_F (LogTest, TrimWithoutLineFeedAfterTheMiddleEmptiesTheFile)
{
    // The only line feed comes before the middle, so there is no line start to keep and even
    // "first line" goes.
    writeRaw (Log::fileForTests, "first line\r\n" + std::string (1048577, 'a'));
    Log::write ("only line");
    const auto text = contents();
    EXPECT_TRUE (startsWithStamp (text));
    EXPECT_EQ (text.substring (19), "  only line\r\n");
}

TEST_F (LogTest, WritersOnTwoThreadsNeverSplitALine)
{
    auto writer = [] (const char* who)
    {
        for (int i = 0; i < 150; ++i)
            Log::write (Log::fmt ("%s line %d", who, i));
    };
    // Both threads must be joined before the file is read, or lines could still be missing.
    std::thread a (writer, "alpha"), b (writer, "beta");
    a.join();
    b.join();

    auto lines = juce::StringArray::fromLines (contents());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 300);
    // The stamp has a single blank inside, so the first double blank ends it. The set holds just
    // the characters of both writers' texts; a second stamp run into the line would bring in '-'
    // or ':' and fail. The order of the two writers is left open.
    for (const auto& line : lines)
        EXPECT_TRUE (startsWithStamp (line) && line.fromFirstOccurrenceOf ("  ", false, false).containsOnly ("alphbet ine0123456789")) << line;
}

TEST_F (LogTest, FileIsNamedByTheEditionInTheStateFolder)
{
    // An empty File switches back to the normal path. This test only asks for that path and writes
    // no line.
    Log::fileForTests = juce::File();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (Log::file(), home.getChildFile (".local/state/Quenmarro/VANTORIK.log"));

    // The name is looked up at each call, so the change takes effect at once.
    Log::name = "VANTORIK LITE";
    EXPECT_EQ (Log::file(), home.getChildFile (".local/state/Quenmarro/VANTORIK LITE.log"));
    EXPECT_EQ (Log::file().getParentDirectory(), home.getChildFile (".local/state/Quenmarro"));
}

TEST (LogFmt, FormatsAndCutsAt2047Bytes)
{
    EXPECT_EQ (Log::fmt ("%d Hz, %s", 48000, "stereo"), "48000 Hz, stereo");
    EXPECT_EQ (Log::fmt ("%s", "caf\xc3\xa9"), juce::String::fromUTF8 ("caf\xc3\xa9"));

    const std::string long3000 (3000, 'y');
    const auto cut = Log::fmt ("%s", long3000.c_str());
    EXPECT_EQ (cut.getNumBytesAsUTF8(), 2047u);
    EXPECT_EQ (cut, juce::String (long3000.substr (0, 2047)));
}

TEST (LogFmt, CutNeverSplitsAUtf8Character)
{
    struct Case
    {
        int asciiBefore;
        const char* character;
        size_t expectedBytes;
    };
    // The 2047-byte cut falls on the first, second or third byte of a
    // character, or just after a whole one.
    const Case cases[] = {
        { 2046, "\xc3\xa9", 2046 },         // é: cut after its first byte
        { 2045, "\xc3\xa9", 2047 },         // é fits whole
        { 2045, "\xe2\x82\xac", 2045 },     // €: cut after two of three bytes
        { 2044, "\xf0\x9f\xa5\x81", 2044 }, // a four-byte drum: cut after three bytes
        { 2043, "\xf0\x9f\xa5\x81", 2047 },
    };
    for (const auto& c : cases)
    {
        // The tail makes every input longer than 2047 bytes, so a cut is needed even where the
        // character fits whole.
        const auto input = std::string ((size_t) c.asciiBefore, 'a') + c.character + "tail";
        const auto result = Log::fmt ("%s", input.c_str());
        EXPECT_EQ (result.getNumBytesAsUTF8(), c.expectedBytes) << c.asciiBefore;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (result.toRawUTF8(), (int) result.getNumBytesAsUTF8()));
        // The result must be an exact prefix of the input: a split character is left out, with no
        // substitute in its place. With 2045 letters and the three-byte €, two of its bytes would
        // fit, but only the 2045 letters remain.
        EXPECT_EQ (result.toStdString(), input.substr (0, c.expectedBytes));
    }
}
