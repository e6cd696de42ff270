// Fuzzes the reading of binary shader data: the input as one GPU-program
// entry (in a buffer of exactly its size), then as a whole platform blob
// whose entries become shader variants on the null device. Every parse must
// stay inside its entry, and a refused entry must still give the fallback
// variant with its warning, never a crash. Each variant's value stream is
// written once, as a draw would.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static const bool s_Names = [] {
        BuiltinShaderParamNames::Initialize();
        InitializePropertyNameRegistry();
        return true;
    }();
    (void)s_Names;
    // The keyword registry is process state that fills up for good (and
    // remembers every limit message it logged): each input starts from the
    // built-in keywords, as a fresh player would.
    ShaderKeywordMap::Cleanup();
    RegisterBuiltinShaderKeywords();

    std::unique_ptr<uint8_t[]> exact(new uint8_t[size == 0 ? 1 : size]);
    if (size != 0)
        std::memcpy(exact.get(), data, size);
    const uint8_t* start = exact.get();
    const uint8_t* end = start + size;
    const int32_t peeked = PeekShaderSubProgramType(start, end);
    std::unique_ptr<ParsedShaderSubProgram> parsed = ParseShaderSubProgramBinary(start, end);
    DOROD_FUZZ_CHECK(!parsed || peeked == parsed->program.m_GpuProgramType);
    if (parsed)
    {
        DOROD_FUZZ_CHECK(parsed->code.size() <= size);
        DOROD_FUZZ_CHECK(parsed->program.m_BlobIndex == ShaderBinary::SerializedSubProgram::kNoBlobIndex);
    }

    dynamic_array<uint8_t> blob(kMemTempAlloc);
    blob.assign(start, end);
    ShaderBinarySource source;
    source.blob = &blob;
    source.name = "Fuzz/Shader";
    const uint32_t count = GetShaderBlobEntryCount(blob.data(), blob.size());
    DOROD_FUZZ_CHECK(4u + uint64_t(count) * 8u <= size || count == 0);
    // A few entries past the count too: those are missing data.
    for (uint32_t index = 0; index < count + 2 && index < 64; ++index)
    {
        ShaderBinary::SerializedSubProgram ssp;
        ssp.m_BlobIndex = index;
        GpuProgramNameList usedNames(kMemTempAlloc);
        std::unique_ptr<ShaderLab::SubProgram> variant(CreateSubProgramFromBinaryData(ssp, &usedNames, &source));
        DOROD_FUZZ_CHECK(variant != nullptr || index < count);
        // What each draw of the variant writes: declared arrays that do not
        // fit their buffer or entry must not make this stream large.
        if (variant != nullptr)
        {
            dynamic_array<uint8_t> stream(kMemTempAlloc);
            variant->GetParameters().WriteValues(nullptr, nullptr, stream, 0, nullptr, nullptr);
            DOROD_FUZZ_CHECK(stream.size() <= size_t(variant->GetParameters().GetValueStreamSizeEstimate()));
        }
    }
    return 0;
}
