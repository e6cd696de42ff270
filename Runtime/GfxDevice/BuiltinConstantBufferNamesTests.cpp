/*
 * Takes the shared id set through clean-up, initialisation and clean-up again, checking that the
 * ids are -1 outside the initialised period and that inside it ids and names map to each other
 * both ways.
 */
#include "Runtime/GfxDevice/BuiltinConstantBufferNames.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <gtest/gtest.h>

TEST(BuiltinConstantBufferNames, InternedOnceUnderTheirNames)
{
    BuiltinShaderParamNames::Initialize();
    // The ids are global state, so this clears whatever ran earlier in the process before -1 is
    // expected.
    CleanupBuiltinConstantBufferNames();
    EXPECT_EQ(GetBuiltinConstantBufferNames().drawCallInfo, -1);
    InitializeBuiltinConstantBufferNames();
    const BuiltinConstantBufferNames& names = GetBuiltinConstantBufferNames();
    // The rows copy the ids, so the table has to be built after initialisation.
    const struct
    {
        int32_t id;
        const char* name;
    } cases[] = {{names.stereoGlobals, "DorodStereoGlobals"},
                 {names.stereoGlobalsLeftRight, "DorodStereoGlobals_LeftRight"},
                 {names.stereoEyeIndex, "DorodStereoEyeIndex"},
                 {names.eyeIndexLeft, "DorodEyeIndex_Left"},
                 {names.eyeIndexRight, "DorodEyeIndex_Right"},
                 {names.stereoEyeIndices, "DorodStereoEyeIndices"},
                 {names.stereoEyeIndicesLeftRight, "DorodStereoEyeIndices_LeftRight"},
                 {names.drawCallInfo, "DorodDrawCallInfo"}};
    for (const auto& c : cases)
    {
        EXPECT_NE(c.id, -1) << c.name;
        EXPECT_STREQ(FastPropertyName::GetName(c.id), c.name);
        // The device's lookups by name meet the same id.
        EXPECT_EQ(ShaderLab_Property(c.name).index, c.id);
    }
    // Leaves the global ids unset for whatever test runs next.
    CleanupBuiltinConstantBufferNames();
    EXPECT_EQ(GetBuiltinConstantBufferNames().stereoGlobals, -1);
}
