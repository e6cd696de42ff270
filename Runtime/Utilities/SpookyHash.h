// SpookyHash V2: the 128-bit hash behind the engine's Hash128 values.
#pragma once

#include <cstddef>
#include <cstdint>

class SpookyHash
{
public:
    // Hashes length bytes at message. hash1 and hash2 carry the two 64-bit
    // seeds in and the two 64-bit halves of the result out; callers that want
    // a plain 128-bit hash pass both seeds 0. Messages under 192 bytes take
    // the short path. No alignment needed; pure function, any thread. A null
    // message is allowed only with length 0.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

    // The first half of Hash128 with both seeds set to seed.
    static uint64_t Hash64(const void* message, size_t length, uint64_t seed);

    // The low 32 bits of the first half of Hash128 with both seeds set to seed.
    static uint32_t Hash32(const void* message, size_t length, uint32_t seed);

    // The short path of Hash128, for messages of any length (Hash128 uses it
    // below 192 bytes): 32-byte blocks, then the last 0..31 bytes with the
    // length in the top byte of the fourth state word.
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

    // Number of 64-bit state words of the long path, its block and the length
    // at which a message switches from the short to the long path.
    static const size_t kNumVars = 12;
    static const size_t kBlockSize = kNumVars * 8;
    static const size_t kBufSize = 2 * kBlockSize;
    static const uint64_t kConst = 0xdeadbeefdeadbeefULL;
};
