// The standard CRC-32 (the reflected 0xEDB88320 polynomial, the value zlib's
// crc32 computes), folded by zlib's crc32 (its wide table loop).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vo
{
struct Vo2ZozString;
}

// The starting value: all 32 bits set.
inline uint32_t CRC32Begin() { return 0xFFFFFFFFu; }

// Folds length bytes of data into crc. Null data with length 0 is fine. Any
// thread.
uint32_t CRC32Update(uint32_t crc, const void* data, size_t length);

// The finished checksum: the bitwise complement of the running value.
inline uint32_t CRC32End(uint32_t crc) { return ~crc; }

// The three steps over one buffer.
inline uint32_t ComputeCRC32(const void* data, size_t length)
{
    return CRC32End(CRC32Update(CRC32Begin(), data, length));
}

// The checksum of a managed string's text given as UTF-16 units: over the low
// bytes of the units when every unit is below 128, else over the UTF-8 form
// (unpaired surrogates become U+FFFD). The scripting bridge passes the managed
// string's own characters. Any thread; allocates nothing.
uint32_t ComputeCRC32OfUTF16Text(const uint16_t* units, size_t length);

// The checksum of a managed string's text (ComputeCRC32OfUTF16Text over its
// own characters); a null string counts as empty. Any thread.
uint32_t ComputeCRC32OfScriptingString(const vo::Vo2ZozString* string);
