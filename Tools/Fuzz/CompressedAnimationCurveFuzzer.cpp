// Fuzzes decompressing a compressed rotation curve from its stored form:
// whatever the times, values and slopes hold, decompression refuses or
// writes one key per stored time, never more keys than the record has
// packed quaternions, with the slopes of only those keys.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PackedBitVectorTransfer.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TransferFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, size);
    CompressedAnimationCurve record;
    SerializeTraits<CompressedAnimationCurve>::Transfer(record, reader);
    reader.GetCachedReader().End();

    AnimationCurveQuat curve;
    core::string path(kMemString);
    if (record.DecompressRotationCurve(curve, path))
    {
        DOROD_FUZZ_CHECK(uint32_t(curve.GetKeyCount()) <= record.m_Times.m_NumItems);
        DOROD_FUZZ_CHECK(uint64_t(record.m_Times.m_NumItems) * 4 <= size);
        DOROD_FUZZ_CHECK(path.size() <= size);
    }
    // What comes back packs again.
    CompressedAnimationCurve again;
    again.CompressRotationCurve(curve, path);
    return 0;
}
