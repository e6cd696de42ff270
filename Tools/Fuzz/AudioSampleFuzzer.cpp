// Fuzzes the audio sample readers on their own: the input's first byte picks
// the WAV reader (even), Ogg Vorbis decoding through libvorbisfile over our
// memory callbacks (odd), or, for 2 modulo 4, the low-level layer's
// sample-bank container opened as a clip's resource is; the rest is the
// file. A sample decodes to whole frames of one or two channels, or is
// refused with a reason; a container opens with every sub-sound decoded, or
// answers the format error.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/AudioLowLevel/AudioLowLevel.h"
#include "Platform/AudioStudio/BankFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size == 0)
        return 0;
    audiostudio::DecodedSample sample;
    std::string error;
    if ((data[0] & 3) == 2)
    {
        static audiolowlevel::System* system = [] {
            audiolowlevel::System* made = nullptr;
            audiolowlevel::System_Create(&made);
            made->setOutput(audiolowlevel::kOutputNoSound);
            made->init(8, 0, nullptr);
            return made;
        }();
        std::vector<audiolowlevel::SampleBankEntry> entries;
        const bool read = audiolowlevel::ReadSampleBankContainer(data + 1, size - 1, entries, error);
        if (!read && error.empty())
            std::abort();
        audiolowlevel::CreateSoundExInfo info;
        info.length = static_cast<unsigned int>(size - 1);
        info.suggestedSoundType = audiolowlevel::kSoundTypeContainer;
        audiolowlevel::Sound* sound = nullptr;
        const audiolowlevel::Result result = size > 1 ? system->createSound(reinterpret_cast<const char*>(data + 1),
                                                                             audiolowlevel::kModeOpenMemory, &info, &sound)
                                                      : audiolowlevel::kErrInvalidParam;
        if (result == audiolowlevel::kOk)
        {
            int count = 0;
            sound->getNumSubSounds(&count);
            if (!read || count != static_cast<int>(entries.size()))
                std::abort();
            sound->release();
        }
        return 0;
    }
    const bool ogg = (data[0] & 1) != 0;
    const bool decoded = ogg ? audiostudio::DecodeOgg(data + 1, size - 1, sample, error)
                             : audiostudio::DecodeWav(data + 1, size - 1, sample, error);
    if (!decoded)
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (sample.channels < 1 || sample.channels > 2 || sample.frames.size() % sample.channels != 0 ||
        (ogg && sample.FrameCount() > audiostudio::kMaxOggFrames))
        std::abort();
    return 0;
}
