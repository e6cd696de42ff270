// Test support: "DorodFS" archives assembled in memory from the format's
// byte layout with liblz4 and liblzma called directly, so that the engine's
// archive code is checked against bytes it did not write itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestArchiveNode
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    std::string path;
};

// Block kinds: 0 stored, 1 LZMA (5 property bytes, then the raw stream), 2 and
// 3 LZ4. The stream is cut into blocks of blockSize bytes (one block when
// streamed or blockSize is 0); blocks info and directory follow the header
// uncompressed, with header flags 0x40.
std::vector<uint8_t> BuildTestArchive(const std::string& stream, uint32_t blockKind, bool streamed, uint32_t blockSize,
                                      const std::vector<TestArchiveNode>& nodes);

// Lines "line %06d\n" with a pseudo-random word after each, so that the codecs
// have work to do but still shrink it.
std::string MakeTestArchiveStream(size_t size, uint32_t seed);
