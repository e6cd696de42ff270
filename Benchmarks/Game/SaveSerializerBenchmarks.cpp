// The save serializer's enciphered round trip of a full save root (100
// scores, 50 level counts): Serialize with the cipher on, then Parse, beside
// RapidJSON writing and parsing the same payload document with OpenSSL's
// BF_cbc_encrypt enciphering and deciphering the same bytes (the engine also
// writes the envelope, the hexadecimal text and the records' after-load
// steps, which the baseline leaves out).
#define OPENSSL_SUPPRESS_DEPRECATED
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"

#include <benchmark/benchmark.h>
#include <openssl/blowfish.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;

// Builds a filled save root and times its trip to enciphered text and back. The root's JSON, taken
// once before the run, becomes the RapidJSON document that the baseline writes, so both sides
// carry the same payload; BuildKey's text likewise gives the key for OpenSSL. Each round adds the
// number of scores and level counts it read back to its side's sum, and the two sums must agree at
// the end.
SaveRoot_o* FullSaveRoot()
{
    SaveRoot_o* root = SaveRoot_o::CreateDefault();
    for (int32_t i = 0; i < 100; ++i)
    {
        char date[32];
        // The day and the minute repeat together only after 420 entries, so the 100 dates all
        // differ. Entry 30 gets day 3, minute 30 and second 30 (210 % 60).
        std::snprintf(date, sizeof(date), "03/%02d/2021 10:%02d:%02d", 1 + i % 28, i % 60, (i * 7) % 60);
        // The remainder binds before the sum, so scores stay within 1000 to 1899: entry 30 gives
        // 1000 + 1110 % 900 = 1210.
        root->scores->AddEntry(1000 + i * 37 % 900, i % 4, i % 3 - 1, vo::StringNew(date));
    }
    for (int32_t i = 0; i < 50; ++i)
        root->play->AddLevelCount(i, i * 3 + 1);
    return root;
}

// Sizes the buffer for the worst case, three bytes for each UTF-16 unit (a surrogate pair takes
// four bytes for its two units), then cuts it to the length the conversion returns. The string
// must not be null, as its length is read at once.
std::string Utf8Text(const vo::Vo2ZozString* s)
{
    std::string out(static_cast<size_t>(s->length) * 3, '\0');
    out.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

void BM_SaveRoundTripVsRapidJsonAndOpenssl(benchmark::State& state)
{
    if (!StartBenchmarkScripting({SpaceShooter::kGameAssembly}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // The JSON transfer's tables follow the engine's, built by the start.
    static bool s_JsonReady = [] {
        // The static's initializer runs this once, however often the benchmark library enters the
        // function.
        RegisterJSONSerializationCommands();
        return true;
    }();
    (void)s_JsonReady;
    SaveRoot_o* root = FullSaveRoot();
    vo::GCHandleNew(root, vo::kGCHandleKindStrong);
    std::string payload = Utf8Text(DorodEngine::JsonUtility_o::ToJson(root, false));
    rapidjson::Document document;
    document.Parse(payload.c_str());
    if (document.HasParseError())
    {
        state.SkipWithError("RapidJSON does not read the payload");
        return;
    }
    // The cipher's key is a setting of the game's configuration, as in the
    // sample (any 32 hexadecimal digits do here).
    if (!DorodEngine::Object_o::op_Implicit(GameConfig_o::get_Instance()))
    {
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        vo::GCHandleNew(config, vo::kGCHandleKindStrong);
        config->saveCipherKey = VO_LITERAL("899b1f83bf6ace66e45762115fc71ee1");
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
    vo::Vo2ZozString* keyString = SaveSerializer_o::BuildKey();
    if (keyString == nullptr)
    {
        state.SkipWithError("the configuration gives no save cipher key");
        return;
    }
    std::vector<unsigned char> key(16);
    std::string keyText = Utf8Text(keyString);
    // Two hexadecimal digits make one byte, so "a0" becomes 160. The text must hold at least 32
    // digits; on a shorter one substr or stoi throws.
    for (size_t i = 0; i < 16; ++i)
        key[i] = static_cast<unsigned char>(std::stoi(keyText.substr(2 * i, 2), nullptr, 16));
    BF_KEY bfKey;
    BF_set_key(&bfKey, static_cast<int>(key.size()), key.data());

    int64_t engineSum = 0;
    int64_t baselineSum = 0;
    // Kept outside the closure so that later rounds reuse their storage.
    std::vector<unsigned char> sealed, opened;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            vo::Vo2ZozString* text = nullptr;
            SaveSerializer_o::Serialize(root, true, &text);
            SaveRoot_o* back = SaveSerializer_o::Parse(text);
            engineSum += back->scores->get_Count() + back->play->levelCounts->Count();
            benchmark::DoNotOptimize(engineSum);
        },
        [&] {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            document.Accept(writer);
            size_t length = buffer.GetSize();
            // Rounds up to whole 8-byte blocks: 1001 becomes 1008 and 1000 stays 1000. The bytes
            // added are zeros.
            size_t padded = (length + 7) / 8 * 8;
            std::vector<unsigned char> plain(padded, 0);
            std::memcpy(plain.data(), buffer.GetString(), length);
            sealed.assign(padded, 0);
            // The extra byte stays zero and ends the text for Parse even when the length is
            // already a multiple of 8 and no padding follows it.
            opened.assign(padded + 1, 0);
            unsigned char iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            BF_cbc_encrypt(plain.data(), sealed.data(), static_cast<long>(padded), &bfKey, iv, BF_ENCRYPT);
            // BF_cbc_encrypt changes the vector as it goes, so deciphering needs a fresh copy of
            // the starting one; with the used one the first block would come out wrong.
            unsigned char iv2[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            BF_cbc_encrypt(sealed.data(), opened.data(), static_cast<long>(padded), &bfKey, iv2, BF_DECRYPT);
            rapidjson::Document back;
            back.Parse(reinterpret_cast<const char*>(opened.data()));
            if (back.HasParseError() || !back.HasMember("scores") || !back.HasMember("play"))
            {
                // No sum of counts can be -1, so a failure left standing here shows in the
                // comparison after the run.
                baselineSum = -1;
                return;
            }
            baselineSum += static_cast<int64_t>(back["scores"]["entries"].Size()) +
                           static_cast<int64_t>(back["play"]["levelCounts"].Size());
            benchmark::DoNotOptimize(baselineSum);
        });
    // The sums grow with each call, so they can agree only when both closures ran equally often.
    if (engineSum != baselineSum)
        state.SkipWithError("the two sides read different data");
}
BENCHMARK(BM_SaveRoundTripVsRapidJsonAndOpenssl);
} // namespace

BENCHMARK_MAIN();
