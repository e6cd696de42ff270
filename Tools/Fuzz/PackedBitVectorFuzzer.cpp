// Fuzzes unpacking packed bit vectors of any stored fields: the first input
// byte picks the form (floats, integers, quaternions), the rest is its
// stored data. Whatever was stored, unpacking either refuses or reads only
// the stored bytes and writes only the items the fields name, into buffers
// of exactly that size.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PackedBitVectorTransfer.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <vector>

namespace
{
// Destinations are sized by the stored item count; counts that the input
// could not have come with (zero-bit items cost no bytes) are left alone.
const uint64_t kFuzzedItemLimit = 1u << 20;

template<class T>
void ReadFuzzedVector(T& vector, const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, size);
    SerializeTraits<T>::Transfer(vector, reader);
    reader.GetCachedReader().End();
    DOROD_FUZZ_CHECK(vector.m_Data.size() <= size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size < 2)
        return 0;
    switch (data[0] % 3)
    {
        case 0:
        {
            PackedBitVector vector;
            ReadFuzzedVector(vector, data + 2, size - 2);
            const uint32_t k = 1 + data[1] % 4;
            if (vector.m_NumItems > kFuzzedItemLimit)
                break;
            std::vector<float> out(vector.m_NumItems);
            if (vector.UnpackFloats(out.data(), 1, sizeof(float)))
                DOROD_FUZZ_CHECK(vector.IsValid());
            // Chunks of k from a middle item: only items that exist.
            const uint32_t first = vector.m_NumItems / 2;
            std::vector<float> chunked(size_t(vector.m_NumItems / k + 1) * k);
            (void)vector.UnpackFloats(chunked.data(), k, k * sizeof(float), first, (vector.m_NumItems - first) / k);
            // As many chunks as items: more items than there are, unless
            // there are none or each chunk is one item from the first.
            if (first + uint64_t(k) * vector.m_NumItems > vector.m_NumItems)
                DOROD_FUZZ_CHECK(!vector.UnpackFloats(chunked.data(), k, k * sizeof(float), first, vector.m_NumItems));
            break;
        }
        case 1:
        {
            PackedIntVector vector;
            ReadFuzzedVector(vector, data + 2, size - 2);
            if (vector.m_NumItems > kFuzzedItemLimit)
                break;
            std::vector<uint32_t> wide(vector.m_NumItems);
            std::vector<uint16_t> narrow(vector.m_NumItems);
            const bool unpacked = vector.UnpackInts(wide.data());
            DOROD_FUZZ_CHECK(unpacked == vector.UnpackInts(narrow.data()));
            if (unpacked && vector.m_BitSize < 32)
                for (uint32_t v : wide)
                    DOROD_FUZZ_CHECK(v < (1u << vector.m_BitSize) || vector.m_BitSize == 0);
            break;
        }
        case 2:
        {
            PackedQuatVector vector;
            ReadFuzzedVector(vector, data + 2, size - 2);
            if (vector.m_NumItems > kFuzzedItemLimit)
                break;
            std::vector<Quaternionf> out(vector.m_NumItems);
            if (vector.UnpackQuats(out.data()))
                for (const Quaternionf& q : out)
                    DOROD_FUZZ_CHECK(q.x >= -1.0f && q.x <= 1.0f && q.w >= -1.0f && q.w <= 1.0f);
            break;
        }
    }
    return 0;
}
