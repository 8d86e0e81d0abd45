#include "tests/processor/StateFixture.h"

#include <random>

// Host projects and presets are outside input: whatever comes back must
// restore what it can, or nothing, and leave a processor that still saves.
namespace
{
class StateFuzz : public StateTest
{
protected:
    // Values that have broken number readers before: overflow, the one
    // negative int without a positive twin, non-finite and non-numbers.
    const std::vector<juce::String> awkward { "",     "-2147483648", "99999999999999999999", "-1e309", "1e309",
                                              "nan",  "inf",         "-0",                   "true", "abc",
                                              "0x10", " 7 ",         "starter:",             "starter:-99999999999",
                                              "old:", "3:1,2|x/y/z;;", "4|0,1|||||",         "C:\\a\\b.wav" };

    juce::MemoryBlock validState (bool lite)
    {
        VantorikProcessor p (lite);
        useFile (p, loopFile());
        p.uiScale = 1.25;
        return save (p);
    }

    // Every attribute and PARAM value is kept, dropped or given an awkward
    // value; now and then a junk child or a duplicate joins.
    juce::MemoryBlock mutateXml (const juce::MemoryBlock& state, std::mt19937& random)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto pick = [&] { return awkward[random() % awkward.size()]; };
        const auto mutate = [&] (juce::XmlElement& element)
        {
            for (int i = element.getNumAttributes(); --i >= 0;)
            {
                const auto name = element.getAttributeName (i);
                switch (random() % 4)
                {
                    case 0: element.removeAttribute (name); break;
                    case 1: element.setAttribute (name, pick()); break;
                    default: break;
                }
            }
        };
        mutate (*xml);
        for (auto* child : xml->getChildIterator())
            if (random() % 3 == 0)
                mutate (*child);
        if (random() % 4 == 0)
            xml->createNewChildElement ("PARAM")->setAttribute ("id", random() % 2 ? "chaos" : pick());
        if (random() % 4 == 0)
            xml->createNewChildElement ("LITEHIDDEN")->createNewChildElement (pick().isEmpty() ? "x" : "VANTORIK");
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    // Byte damage: flips, a cut, a wrong length, or noise.
    static juce::MemoryBlock mutateBytes (const juce::MemoryBlock& state, std::mt19937& random)
    {
        juce::MemoryBlock block (state);
        auto* bytes = static_cast<std::uint8_t*> (block.getData());
        switch (random() % 4)
        {
            case 0:
                for (int i = 0, n = 1 + (int) (random() % 8); i < n; ++i)
                    bytes[random() % block.getSize()] = (std::uint8_t) random();
                break;
            case 1: block.setSize (random() % block.getSize()); break;
            case 2:
            {
                const auto length = (std::uint32_t) random();
                std::memcpy (bytes + 4, &length, 4);
                break;
            }
            default:
                block.setSize (random() % 64 + 1);
                for (size_t i = 0; i < block.getSize(); ++i)
                    static_cast<std::uint8_t*> (block.getData())[i] = (std::uint8_t) random();
                if (random() % 2 == 0 && block.getSize() >= 4)
                    std::memcpy (block.getData(), "VC2!", 4);
                break;
        }
        return block;
    }
};
} // namespace

TEST_F (StateFuzz, DamagedStatesRestoreWhatTheyCanAndNeverBreakTheProcessor)
{
    const auto seed = (unsigned) juce::Time::getMillisecondCounter();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 random (seed);

    for (const bool lite : { false, true })
    {
        const auto state = validState (lite);
        VantorikProcessor p (lite);
        for (int round = 0; round < 150; ++round)
        {
            const auto blob = round % 2 == 0 ? mutateXml (state, random) : mutateBytes (state, random);
            restore (p, blob);

            // Still whole: every reader in range, and it saves a state that
            // restores.
            EXPECT_GE (p.captureBars, 0);
            EXPECT_LE (p.captureBars, 8);
            EXPECT_TRUE (p.uiScale >= 0.0 && p.uiScale <= 10.0) << p.uiScale;
            for (auto* parameter : p.getParameters())
                ASSERT_TRUE (std::isfinite (parameter->getValue())) << "round " << round;
            EXPECT_TRUE (std::isfinite (p.chaos01()));
            if (round % 10 == 0)
                restore (p, save (p));
        }
    }
}

TEST_F (StateFuzz, HostileDocumentsAreRefusedWhole)
{
    VantorikProcessor p (false);
    p.setPlain ("chaos", 33.0f);

    // Nested far deeper than any state; the parser would recurse per level.
    const auto deep = "<VANTORIK>" + juce::String::repeatedString ("<a>", 100000);
    // Entities that would expand without bound.
    const juce::String entities ("<!DOCTYPE VANTORIK [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                                 "<VANTORIK loop=\"&b;\"><PARAM id=\"chaos\" value=\"90\"/></VANTORIK>");
    for (const auto& text : { deep, entities })
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
        out.flush();
        restore (p, block);
        EXPECT_FLOAT_EQ (p.chaos01(), 0.33f);
    }

    // Text that is not UTF-8 is not taken either.
    const char bad[] = "VC2!\x20\0\0\0<VANTORIK loop=\"\xff\xfe\"/>";
    p.setStateInformation (bad, (int) sizeof (bad));
    EXPECT_TRUE (p.shownText.isEmpty());
}
