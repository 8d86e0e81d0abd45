// Files broken in the ways a fuzzer found: each is refused with its clear
// text or read as defaults, at once, and nothing of the user's is lost.
#include "engine/Loops.h"
#include "engine/NumberText.h"
#include "engine/SettingsFile.h"
#include "engine/XmlReader.h"
#include "processor/BonePileText.h"
#include "tests/processor/StateFixture.h"

#include <sys/stat.h>

namespace
{
// The tests in which a file gets set aside or saved over work on a copy, so the one in the source
// tree stays the reference for the byte comparisons.
juce::File badFile (const char* name)
{
    return juce::File (VANTORIK_SOURCE_DIR).getChildFile ("tests/data/bad-files").getChildFile (name);
}

// Points HOME into the fixture's temporary folder for the length of each test, so that paths taken
// from HOME do not lead to the user's own files. The old value is read before it is replaced and
// put back before the base class tears down.
class BadFiles : public StateTest
{
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", temp.file ("home").getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        StateTest::TearDown();
    }

private:
    juce::String previousHome;
};
} // namespace

TEST_F (BadFiles, AnUnreadableSettingsFileIsKeptAsideAndTheSettingsStartFromDefaults)
{
    for (const auto* name : { "settings-overflow.settings", "settings-hang.settings" })
    {
        SCOPED_TRACE (name);
        const auto settings = settingsFileOptions().getDefaultFile();
        settings.getParentDirectory().createDirectory();
        ASSERT_TRUE (badFile (name).copyFileTo (settings));

        {
            // The inner scope matters: JUCE's PropertiesFile writes pending changes when it is
            // destroyed, so the new value is on disk before the checks below read it.
            juce::PropertiesFile file (settingsFileOptions());
            EXPECT_FALSE (file.containsKey ("dark"));
            file.setValue ("dark", true);
        }

        const auto aside = settings.getSiblingFile ("VANTORIK.settings.unreadable");
        // Compared after the save, so this also shows that the fresh settings did not overwrite
        // the broken file's copy.
        EXPECT_TRUE (aside.hasIdenticalContentTo (badFile (name)));
        EXPECT_TRUE (juce::PropertiesFile (settingsFileOptions()).getBoolValue ("dark"));
        EXPECT_TRUE (Log::fileForTests.loadFileAsString().contains ("kept as VANTORIK.settings.unreadable"));
        // Both files go, so that the second round starts without leftovers of the first.
        aside.deleteFile();
        settings.deleteFile();
    }
}

TEST_F (BadFiles, AnUnreadablePresetChangesNothingIsKeptAsideAndSavingThereWorks)
{
    VantorikProcessor p (false);
    p.loadFile (loopFile());
    for (const auto* name : { "preset-crash.vantorik", "preset-hang.vantorik" })
    {
        SCOPED_TRACE (name);
        const auto folder = VantorikProcessor::presetFolderForTests.getChildFile (name);
        folder.createDirectory();
        ASSERT_TRUE (badFile (name).copyFileTo (VantorikProcessor::presetFile (folder)));

        p.loadPreset (folder);
        EXPECT_EQ (p.shownText, "Can't read preset " + folder.getFileName());
        // The folder carries the full name of the bad file, extension included, so the suffix
        // comes on top: preset-crash.vantorik.vantorik.unreadable.
        const auto aside = folder.getChildFile (folder.getFileName() + ".vantorik.unreadable");
        EXPECT_TRUE (aside.hasIdenticalContentTo (badFile (name)));

        EXPECT_EQ (p.savePresetTo (folder), "");
        EXPECT_TRUE (aside.hasIdenticalContentTo (badFile (name)));
        // Reads back what was just saved; currentPreset names the folder only if the load went
        // through, since loadPreset's outcome is not returned here.
        p.loadPreset (folder);
        EXPECT_EQ (p.currentPreset, folder);
    }
}

TEST_F (BadFiles, APresetWithTextBeforeALongElementLoads)
{
    VantorikProcessor p (false);
    const auto folder = VantorikProcessor::presetFolderForTests.getChildFile ("Texted");
    folder.createDirectory();
    ASSERT_TRUE (badFile ("preset-text-before-child.vantorik").copyFileTo (VantorikProcessor::presetFile (folder)));
    p.loadPreset (folder);
    EXPECT_EQ (p.currentPreset, folder);
    EXPECT_EQ (p.savePresetTo (folder), "");
}

TEST_F (BadFiles, BrokenLoopFilesAndPipesAreRefusedAtOnce)
{
    for (const auto* name : { "loop-hang.aiff", "loop-channel-mask.wav", "loop-intensity-stereo.mp3" })
    {
        juce::String error;
        EXPECT_EQ (Loops::loadFile (badFile (name), error), nullptr) << name;
        EXPECT_EQ (error, juce::String ("Can't open ") + name);
    }

    const auto folder = temp.file ("piped");
    folder.createDirectory();
    const auto pipe = folder.getChildFile ("Pipe.wav");
    // Opening a named pipe for reading normally blocks until something opens it for writing, and
    // nothing does so here. A loader that simply opened the path would hang the test instead of
    // failing it.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    loop_files::writeClicks (folder.getChildFile ("Real.wav"), 2.0);

    juce::String error;
    EXPECT_EQ (Loops::loadFile (pipe, error), nullptr);
    EXPECT_EQ (error, "Can't open Pipe.wav");
    // The pipe ends in .wav too, so a listing that went by extension alone would return two
    // entries. The real file beside it shows that the folder is still listed.
    const auto listed = Loops::folderSounds (folder);
    ASSERT_EQ (listed.size(), 1);
    EXPECT_EQ (listed[0].getFileName(), "Real.wav");
    // The count includes the file asked about, so 1 means that the pipe was left out here as well.
    EXPECT_EQ (Loops::siblings (folder.getChildFile ("Real.wav")).size(), 1);
}

TEST (XmlReader, TakesWhatJucesWriterWritesAndRefusesTheRest)
{
    juce::XmlElement root ("VANTORIK");
    // The value holds the characters that XML must escape in an attribute, so the round trip
    // covers the writer's escapes as well as plain text.
    root.setAttribute ("loop", "/a/<b> & \"c\" 'd'\xc3\xa9");
    auto* child = root.createNewChildElement ("PARAM");
    child->setAttribute ("id", "chaos");
    child->addTextElement ("text & more");
    const auto parsed = XmlReader::parse (root.toString());
    ASSERT_NE (parsed, nullptr);
    // With false as its second argument the comparison also requires the attributes in the same
    // order.
    EXPECT_TRUE (parsed->isEquivalentTo (&root, false));

    // The DOCTYPE and the processing instruction are legal XML and refused all the same: the
    // reader takes only a subset. Others break the rules of XML itself, such as the missing space
    // between two attributes or a second root.
    const char* refused[] = {
        "", "<?<?xml ml vevxe", "<a>", "<a></b>", "<a/><b/>", "<!DOCTYPE a><a/>", "<a x=1/>", "<a x='1'y='2'/>",
        "<a>&bogus;</a>", "<a>&#0;</a>", "<a><?pi?></a>", "text<a/>", "<a/>trailing",
    };
    for (const auto* text : refused)
        EXPECT_EQ (XmlReader::parse (juce::String::fromUTF8 (text)), nullptr) << text;

    juce::String deep;
    for (int i = 0; i < XmlReader::maxDepth + 1; ++i)
        deep << "<a>";
    EXPECT_EQ (XmlReader::parse (deep), nullptr);

    // The accepted extras in one text: a declaration, a comment before the root and a line break
    // after it. &#x41; is the letter A, and the CDATA section must arrive as text, not as an
    // element x.
    const auto declared = XmlReader::parse ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><A b=\"&#x41;&lt;\"><![CDATA[<x>]]></A>\n");
    ASSERT_NE (declared, nullptr);
    EXPECT_EQ (declared->getStringAttribute ("b"), "A<");
    EXPECT_EQ (declared->getAllSubText(), "<x>");
}

TEST (BadNumbers, LongExponentsReadAsWhatTheyMeanWithoutOverflow)
{
    // An exponent's length does not tell its size: sixteen digits can mean 2, while 123456789012
    // is past a 32-bit int and gives infinity. Leading spaces are skipped and the x ends the
    // number. -0.0 equals 0.0 here, so the sign of a zero is not checked.
    const std::pair<const char*, double> cases[] = {
        { "2.5", 2.5 }, { "  -3e2x", -300.0 }, { "1e0000000000000002", 100.0 }, { "0e99999", 0.0 },
        { "-1e-99999", -0.0 }, { "7.25e+123456789012", std::numeric_limits<double>::infinity() },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (readDouble (text), expected) << text;

    // A pile text a fuzzer made: a fill amount with an exponent of ten digits.
    const auto pile = juce::File (VANTORIK_SOURCE_DIR).getChildFile ("tests/data/bad-files/pile-exponent.txt");
    // The result is dropped because the point is that reading finishes. Entries with another step
    // count than the one asked for are skipped, hence the two lengths.
    for (int steps : { 8, 16 })
        (void) PileText::read (pile.loadFileAsString(), steps);
}
