#include "engine/LoopStream.h"

#include "engine/RegularFile.h"

namespace
{
std::uint32_t littleEndian32 (const std::uint8_t* p)
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
}

// Where an extensible WAV header keeps a channel mask with its top bit set,
// or -1. Walks at most a few chunks at the start of the file.
juce::int64 signedMaskOffset (juce::InputStream& in)
{
    std::uint8_t head[12];
    if (in.read (head, 12) != 12 || (std::memcmp (head, "RIFF", 4) != 0 && std::memcmp (head, "RF64", 4) != 0)
        || std::memcmp (head + 8, "WAVE", 4) != 0)
        return -1;

    for (int chunk = 0; chunk < 64; ++chunk)
    {
        std::uint8_t header[8];
        const auto start = in.getPosition();
        if (in.read (header, 8) != 8)
            return -1;
        const auto size = (juce::int64) littleEndian32 (header + 4);
        if (std::memcmp (header, "fmt ", 4) == 0)
        {
            std::uint8_t fmt[24];
            if (size < 24 || in.read (fmt, 24) != 24)
                return -1;
            const auto tag = (int) fmt[0] | ((int) fmt[1] << 8);
            if (tag != 0xFFFE || (littleEndian32 (fmt + 20) & 0x80000000u) == 0)
                return -1;
            return start + 8 + 20;
        }
        if (! in.setPosition (start + 8 + size + (size & 1)))
            return -1;
    }
    return -1;
}

// A file stream that reads four bytes at one place as zero.
class MaskClearingStream final : public juce::InputStream
{
public:
    MaskClearingStream (std::unique_ptr<juce::FileInputStream> source, juce::int64 maskAt)
        : in (std::move (source)), mask (maskAt)
    {
    }

    juce::int64 getTotalLength() override { return in->getTotalLength(); }
    bool isExhausted() override { return in->isExhausted(); }
    juce::int64 getPosition() override { return in->getPosition(); }
    bool setPosition (juce::int64 position) override { return in->setPosition (position); }

    int read (void* destination, int maxBytes) override
    {
        const auto from = in->getPosition();
        const auto got = in->read (destination, maxBytes);
        auto* bytes = static_cast<std::uint8_t*> (destination);
        for (juce::int64 at = juce::jmax (from, mask); at < juce::jmin (from + got, mask + 4); ++at)
            bytes[at - from] = 0;
        return got;
    }

private:
    std::unique_ptr<juce::FileInputStream> in;
    juce::int64 mask;
};
} // namespace

std::unique_ptr<juce::InputStream> openLoopStream (const juce::File& file)
{
    if (! isRegularFile (file))
        return {};
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (stream->failedToOpen())
        return {};
    const auto maskAt = file.hasFileExtension ("wav") ? signedMaskOffset (*stream) : -1;
    if (! stream->setPosition (0))
        return {};
    if (maskAt < 0)
        return stream;
    return std::make_unique<MaskClearingStream> (std::move (stream), maskAt);
}
