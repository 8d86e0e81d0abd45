#pragma once

#include "engine/Loops.h"
#include "engine/StarterLoops.h"
#include "tests/engine/LoopFileWriting.h"
#include "tests/processor/ProcessorFixture.h"

// Processors whose state, presets and renders go to the test's own folders:
// presets under presets/, captures (and so renders beside them) under
// captures/, starter loops from an empty folder (so the six built-in kits).
class StateTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        VantorikProcessor::presetFolderForTests = temp.file ("presets");
        VantorikProcessor::captureFolderForTests = temp.file ("captures");
        StarterLoops::folderForTests = temp.file ("starters");
        StarterLoops::folderForTests.createDirectory();
    }

    void TearDown() override
    {
        VantorikProcessor::presetFolderForTests = juce::File();
        VantorikProcessor::captureFolderForTests = juce::File();
        StarterLoops::folderForTests = juce::File();
        ProcessorTest::TearDown();
    }

    static juce::MemoryBlock save (VantorikProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    static void restore (VantorikProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    static juce::MemoryBlock blobOf (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    }

    static std::unique_ptr<juce::XmlElement> stateXml (VantorikProcessor& p)
    {
        return p.currentState().createXml();
    }

    // A two-second WAV of clicks, written once per name.
    juce::File loopFile (const juce::String& name = "Clicks.wav", double seconds = 2.0) const
    {
        const auto file = temp.file ("loops/" + name);
        if (! file.existsAsFile())
            loop_files::writeClicks (file, seconds);
        return file;
    }

    static std::shared_ptr<const LoopData> currentLoop (VantorikProcessor& p)
    {
        const juce::SpinLock::ScopedLockType lock (p.loopLock);
        return p.loop;
    }

    // Loads the file as the loop the way a restore would find it.
    static void useFile (VantorikProcessor& p, const juce::File& file)
    {
        juce::String error;
        auto loaded = Loops::loadFile (file, error);
        ASSERT_NE (loaded, nullptr) << error;
        p.setLoop (std::move (loaded), {});
    }
};
