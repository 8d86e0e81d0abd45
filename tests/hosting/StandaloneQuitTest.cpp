#include "tests/hosting/HostedPlugins.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// A session that ends the Standalone with a signal (SIGTERM at a logout,
// SIGINT from a terminal) must leave it as the close button does: the
// plug-in's state and the audio settings saved, and the next start brings
// them back.
namespace
{
using namespace hosted;

juce::File standalone()
{
    return artefacts (fullEdition(), "Standalone").getChildFile (fullEdition().name);
}

juce::File settingsIn (const juce::File& home)
{
    return home.getChildFile (".config").getChildFile (juce::String (fullEdition().name) + ".settings");
}

std::unique_ptr<juce::PropertiesFile> open (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return std::make_unique<juce::PropertiesFile> (file, options);
}

// Starts the Standalone in `home`, lets it come up, sends the signal and
// returns how it ended (-1: it did not end within 30 s).
int runAndSignal (const juce::File& home, int signal)
{
    const auto program = standalone().getFullPathName().toStdString();
    const auto homeText = home.getFullPathName().toStdString();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv ("HOME", homeText.c_str(), 1);
        // The sound libraries JUCE opens at run time (ALSA, JACK) keep
        // memory to the end; what is tested here is how the program ends.
        setenv ("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl (program.c_str(), program.c_str(), (char*) nullptr);
        _exit (127);
    }
    // Up once its processor has logged its start (and given a moment to
    // open its window), however slowly this machine starts it.
    const auto log = home.getChildFile (".local/state/Quenmarro").getChildFile (juce::String (fullEdition().name) + ".log");
    for (int waited = 0; waited < 600 && ! log.loadFileAsString().contains ("opened"); ++waited)
        juce::Thread::sleep (100);
    juce::Thread::sleep (1500);
    kill (child, signal);
    for (int waited = 0; waited < 300; ++waited)
    {
        int status = 0;
        if (waitpid (child, &status, WNOHANG) == child)
            return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        juce::Thread::sleep (100);
    }
    kill (child, SIGKILL);
    waitpid (child, nullptr, 0);
    return -1;
}

std::unique_ptr<juce::XmlElement> savedState (const juce::File& settings)
{
    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (open (settings)->getValue ("filterState")))
        return {};
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

struct Ending
{
    const char* name;
    int signal;
};

class StandaloneQuit : public ::testing::TestWithParam<Ending>
{
};

TEST_P (StandaloneQuit, ASignalEndsItLikeTheCloseButton)
{
    ASSERT_TRUE (standalone().existsAsFile()) << standalone().getFullPathName();
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("standalone-quit", "");
    const auto settings = settingsIn (home);
    settings.getParentDirectory().createDirectory();

    // A project of a built-in kit at CHAOS 73, as a saved session leaves it,
    // without the pattern and transport the application writes itself.
    juce::XmlElement project ("VANTORIK");
    project.setAttribute ("loop", "starter:2");
    auto* chaos = project.createNewChildElement ("PARAM");
    chaos->setAttribute ("id", "chaos");
    chaos->setAttribute ("value", 73.0);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (project, block);
    {
        auto props = open (settings);
        props->setValue ("filterState", block.toBase64Encoding());
        ASSERT_TRUE (props->save());
    }

    // Ended twice: the second start must bring back what the first saved.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run == 0 ? "first run" : "second run");
        EXPECT_EQ (runAndSignal (home, GetParam().signal), 0);
        const auto state = savedState (settings);
        ASSERT_NE (state, nullptr);
        EXPECT_TRUE (state->getStringAttribute ("loop").startsWith ("starter:")) << state->getStringAttribute ("loop");
        EXPECT_TRUE (state->hasAttribute ("pattern")) << "the state was not saved on the way out";
        auto* saved = state->getChildByAttribute ("id", "chaos");
        ASSERT_NE (saved, nullptr);
        EXPECT_DOUBLE_EQ (saved->getDoubleAttribute ("value"), 73.0);
        EXPECT_TRUE (open (settings)->containsKey ("transportBpm")) << "the window's settings were not saved";
    }
    home.deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (Signals, StandaloneQuit,
                          ::testing::Values (Ending { "SIGTERM", SIGTERM }, Ending { "SIGINT", SIGINT }),
                          [] (const ::testing::TestParamInfo<Ending>& test) { return std::string (test.param.name); });
} // namespace
