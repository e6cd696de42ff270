// Fuzzes the text side of the OpenGL ES GLSL programs, which reads program
// text from shader assets: the stage split, the header rule, the patches
// and the attribute binding plan. No GL context is made. The first byte
// picks the limits and flags, the rest is the program text.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"

#include <cstring>

namespace
{
void CheckPatchesOfGlslFuzz(const core::string& stage, int level, bool highp)
{
    DOROD_FUZZ_CHECK(SplitShaderHeaderGLES(stage) <= stage.size());

    core::string fragment = stage;
    AddFragmentPrecisionGLES(fragment, level, highp);
    const size_t added = fragment.size() - stage.size();
    DOROD_FUZZ_CHECK(fragment.size() >= stage.size());
    DOROD_FUZZ_CHECK(added == 0 || added == std::strlen("precision highp float;\n") ||
                     added == std::strlen("precision mediump float;\n"));
    DOROD_FUZZ_CHECK(added == 0 || IsContextLevelES(level));

    core::string adreno = stage;
    AddAdrenoES3DefineGLES(adreno);
    DOROD_FUZZ_CHECK(adreno.size() == stage.size() + std::strlen("#define DOROD_ADRENO_ES3 1\n"));

    core::string vertex = stage;
    RemoveExternalImageExtensionGLES(vertex);
    DOROD_FUZZ_CHECK(vertex.size() <= stage.size());

    (void)ScanClipDistancesGLES(stage);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size == 0)
        return 0;
    const int maxAttributes = data[0] % 16;
    const int level = (data[0] >> 4) % kContextLevelCount;
    const bool highp = (data[0] & 0x80) != 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    GlslStageTextsGLES texts;
    SplitGlslProgramSourceGLES(text, length, texts);
    // Each stage is at most the common text and its own blocks.
    for (const core::string* stage : {&texts.vertex, &texts.fragment, &texts.geometry, &texts.hull, &texts.domain})
    {
        DOROD_FUZZ_CHECK(stage->size() <= 2 * length);
        CheckPatchesOfGlslFuzz(*stage, level, highp);
    }

    const GlslAttributeBindingGLES plan = PlanGlslAttributeBindingGLES(texts.vertex, maxAttributes);
    DOROD_FUZZ_CHECK(plan.locationCount >= 0 && plan.locationCount <= kGlslVertexChannelsGLES);
    DOROD_FUZZ_CHECK(plan.locationCount <= maxAttributes);
    const uint32_t rows = FindGlslVertexAttributeRowsGLES(texts.vertex);
    uint32_t channels = 0;
    for (int location = 0; location < plan.locationCount; ++location)
    {
        const int row = plan.rowOfLocation[location];
        DOROD_FUZZ_CHECK(row >= 0 && row < kGlslVertexAttributeRowsGLES && (rows & (1u << row)) != 0);
        const int channel = GetGlslVertexAttributeChannelGLES(row);
        DOROD_FUZZ_CHECK((channels & (1u << channel)) == 0);
        channels |= 1u << channel;
    }
    DOROD_FUZZ_CHECK(channels == plan.channelMask);
    DOROD_FUZZ_CHECK((plan.duplicateRows & ~rows) == 0);
    return 0;
}
