// Fuzzes the audio studio's bank reader and its WAV and Ogg Vorbis decoders
// (the latter through libvorbisfile over our memory callbacks): the input is
// a bank file. A bank it reads writes back to the same bytes' meaning (it
// reads again to the same bank), and each of its samples decodes or is
// refused with a reason.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/AudioStudio/BankFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    audiostudio::BankData bank;
    std::string error;
    if (!audiostudio::ReadBankData(data, size, bank, error))
    {
        if (error.empty() || !bank.events.empty() || !bank.buses.empty() || !bank.samples.empty())
            std::abort();
        return 0;
    }
    const std::vector<uint8_t> written = audiostudio::WriteBankData(bank);
    audiostudio::BankData again;
    if (!audiostudio::ReadBankData(written.data(), written.size(), again, error) ||
        audiostudio::WriteBankData(again) != written)
        std::abort();
    for (const audiostudio::SampleSource& source : bank.samples)
    {
        audiostudio::DecodedSample sample;
        error.clear();
        const bool decoded = source.format == audiostudio::kSampleFormatWav
                                 ? audiostudio::DecodeWav(source.bytes.data(), source.bytes.size(), sample, error)
                                 : audiostudio::DecodeOgg(source.bytes.data(), source.bytes.size(), sample, error);
        if (decoded ? sample.frames.size() % sample.channels != 0 : error.empty())
            std::abort();
    }
    return 0;
}
