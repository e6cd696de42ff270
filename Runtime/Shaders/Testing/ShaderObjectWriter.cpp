/*
 * Serializes a shader's name, parsed form and platform tables into one byte vector by running a
 * binary writer over an array in memory. The order of the Transfer calls is the order of the
 * fields in the result, so moving one changes the layout that a reader has to match.
 */
#include "Runtime/Shaders/Testing/ShaderObjectWriter.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"

namespace ShaderAssetWriter
{
namespace
{
// Copies the words into the engine's array type for Transfer; an empty vector gives an empty range
// and so an empty array.
dynamic_array<uint32_t> ObjectWriterWords(const std::vector<uint32_t>& values)
{
    dynamic_array<uint32_t> out(kMemTempAlloc);
    out.assign(values.data(), values.data() + values.size());
    return out;
}
} // namespace

std::vector<uint8_t> WriteShaderObject(const std::string& name, const SerializedShader& parsedForm,
                                       const PlatformTables& tables)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);

    core::string objectName(name.c_str(), kMemString);
    writer.Transfer(objectName, "m_Name");
    // Transfer gets a non-const copy, which leaves the caller's parsed form untouched.
    SerializedShader parsed = parsedForm;
    writer.Transfer(parsed, "m_ParsedForm");

    dynamic_array<uint32_t> platforms = ObjectWriterWords(tables.platforms);
    dynamic_array<uint32_t> offsets = ObjectWriterWords(tables.offsets);
    dynamic_array<uint32_t> compressedLengths = ObjectWriterWords(tables.compressedLengths);
    dynamic_array<uint32_t> decompressedLengths = ObjectWriterWords(tables.decompressedLengths);
    // The blob is counted in bytes, so its length need not be a multiple of the word size, unlike
    // the four tables before it.
    dynamic_array<uint8_t> compressedBlob(kMemTempAlloc);
    compressedBlob.assign(tables.compressedBlob.data(), tables.compressedBlob.data() + tables.compressedBlob.size());
    writer.Transfer(platforms, "platforms", kAlignBytesFlag);
    writer.Transfer(offsets, "offsets", kAlignBytesFlag);
    writer.Transfer(compressedLengths, "compressedLengths", kAlignBytesFlag);
    writer.Transfer(decompressedLengths, "decompressedLengths", kAlignBytesFlag);
    writer.Transfer(compressedBlob, "compressedBlob", kAlignBytesFlag);

    dynamic_array<PPtr<Shader>> dependencies(kMemTempAlloc);
    writer.Transfer(dependencies, "m_Dependencies", kAlignBytesFlag);
    bool baked = true;
    writer.Transfer(baked, "m_ShaderIsBaked", kAlignBytesFlag);
    // Writing has to be completed before bytes is copied out, since the cached writer may still
    // hold data that has not reached the sink.
    writer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
} // namespace ShaderAssetWriter
