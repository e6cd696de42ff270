// Fuzzes the audio studio's sample decoders on their own: the input's first
// byte picks the WAV reader (even) or Ogg Vorbis decoding through
// libvorbisfile over our memory callbacks (odd), the rest is the file. A
// sample decodes to whole frames of one or two channels, or is refused with
// a reason.
#include "Tools/Fuzz/FuzzSupport.h"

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
