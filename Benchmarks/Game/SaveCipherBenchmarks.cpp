// The save cipher's CBC encipherment (EncryptBytes with a set vector) of
// 4 KB and 64 KB against nettle's Blowfish in CBC mode on the same bytes
// with the same key and vector. The two must give the same bytes.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Save/SaveCipher.h"

#include <benchmark/benchmark.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace SpaceShooter;

// Checks that the save cipher and nettle encipher alike, then times them. The helper here copies
// native bytes into a managed array and holds it with a strong handle, since only native code
// refers to it. The benchmark draws the key, the vector and the plain bytes from one fixed seed,
// gives them to both sides, runs each round once and compares the results; only on equal bytes
// does it hand the same two closures to BenchmarkRatio.
vo::Array<uint8_t>* SaveCipherBenchArray(const std::vector<uint8_t>& bytes)
{
    auto* array = vo::Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
    std::memcpy(array->Data(), bytes.data(), bytes.size());
    vo::GCHandleNew(array, vo::kGCHandleKindStrong);
    return array;
}

void BM_SaveCipherCbcVsNettle(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    const size_t size = static_cast<size_t>(state.range(0));
    std::mt19937 random(3);
    std::vector<uint8_t> key(16), iv(8), plain(size);
    for (uint8_t& b : key)
        b = static_cast<uint8_t>(random());
    for (uint8_t& b : iv)
        b = static_cast<uint8_t>(random());
    for (uint8_t& b : plain)
        b = static_cast<uint8_t>(random());
    SaveCipher_o* cipher = vo::New<SaveCipher_o>(SaveCipherBenchArray(key));
    vo::GCHandleNew(cipher, vo::kGCHandleKindStrong);
    vo::Array<uint8_t>* ivArray = SaveCipherBenchArray(iv);
    vo::Array<uint8_t>* plainArray = SaveCipherBenchArray(plain);
    blowfish_ctx context;
    blowfish_set_key(&context, key.size(), key.data());
    std::vector<uint8_t> chain(8), nettleOut(size);
    vo::Array<uint8_t>* engineOut = nullptr;
    auto engineRound = [&] {
        cipher->set_Iv(ivArray);
        engineOut = cipher->EncryptBytes(plainArray);
        benchmark::DoNotOptimize(engineOut);
    };
    auto nettleRound = [&] {
        // cbc_encrypt leaves the last cipher block in the vector it is given, so each round starts
        // from a fresh copy. Without it the second round would chain on from the first and give
        // other bytes.
        std::memcpy(chain.data(), iv.data(), 8);
        cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func*>(&blowfish_encrypt), BLOWFISH_BLOCK_SIZE,
                    chain.data(), size, nettleOut.data(), plain.data());
        benchmark::DoNotOptimize(nettleOut.data());
    };
    engineRound();
    nettleRound();
    // The length is compared before the bytes, so memcmp cannot read past a shorter result, and an
    // output with an added padding block is refused.
    if (engineOut == nullptr || static_cast<size_t>(engineOut->maxLength) != size ||
        std::memcmp(engineOut->Data(), nettleOut.data(), size) != 0)
    {
        state.SkipWithError("the save cipher and nettle gave different bytes");
        return;
    }
    BenchmarkRatio::Run(state, 1, engineRound, nettleRound);
}
// Both sizes are multiples of the 8-byte block, which cbc_encrypt requires.
BENCHMARK(BM_SaveCipherCbcVsNettle)->Arg(4 * 1024)->Arg(64 * 1024);
} // namespace

BENCHMARK_MAIN();
