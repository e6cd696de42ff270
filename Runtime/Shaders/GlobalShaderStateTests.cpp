/*
 * Checks the life cycle of the process-wide shader state record and the copying of a pass context.
 * The first test creates, creates again and destroys the record; the second fills it with a value
 * of each kind, copies it into a context of its own and compares the two sheets property by
 * property, then changes the copy and looks at the source. Both work on the same process-wide
 * record, so each one destroys it at its end.
 */
#include "Runtime/Shaders/GlobalShaderState.h"

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace
{
// The alias names the same type, so the ShaderPassContext copied below runs
// GlobalShaderState::CopyFrom.
static_assert(std::is_same_v<ShaderPassContext, GlobalShaderState>);

TEST(GlobalShaderState, TheProcessRecordStartsEmptyOverTheGlobalSheet)
{
    // An earlier test may have left a record behind; the null check needs a known start.
    DestroyGlobalShaderState();
    EXPECT_EQ(GetGlobalShaderStatePtr(), nullptr);
    CreateGlobalShaderState();
    GlobalShaderState* state = GetGlobalShaderStatePtr();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->stateWord, 0u);
    EXPECT_TRUE(state->keywords.IsEmpty());
    EXPECT_TRUE(state->stencilSwitch);
    EXPECT_FALSE(state->jobifiedRendering);
    EXPECT_EQ(&state->GetProperties(), &GetGlobalShaderPropertySheet());
    EXPECT_EQ(state->GetProperties().GetPropertyCount(), 0);
    EXPECT_EQ(state->GetProperties().GetRefCount(), 1);
    // One object under both names; a second creation keeps it.
    CreateGlobalShaderState();
    EXPECT_EQ(GetGlobalShaderStatePtr(), state);
    EXPECT_EQ(&GetDefaultPassContext(), state);
    DestroyGlobalShaderState();
    EXPECT_EQ(GetGlobalShaderStatePtr(), nullptr);
}

TEST(GlobalShaderState, ACopiedContextHoldsTheSameValuesInASheetOfItsOwn)
{
    // Makes the record on first use, so no CreateGlobalShaderState is needed here.
    GlobalShaderState& global = GetGlobalShaderState();
    global.stateWord = 5;
    global.keywords.Enable(3);
    // Far enough from 3 to lie in another word of the set (200 / 64 = 3), so copying the first
    // word alone would fail the comparison.
    global.keywords.Enable(200);
    global.stencilSwitch = false;
    global.jobifiedRendering = true;
    ShaderPropertySheet& sheet = global.GetProperties();
    // Added in mixed order, so that the value block is not in class order.
    const float vectors[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    sheet.SetArrayProperty(ShaderLab_Property("_CopyVectors").index, kShaderPropVector, vectors, 3);
    sheet.SetFloat(ShaderLab_Property("_CopyFloat").index, 0, 0.25f);
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i) * 0.5f;
    sheet.SetMatrix(ShaderLab_Property("_CopyMatrix").index, matrix);
    sheet.SetTextureID(ShaderLab_Property("_CopyTex").index, TextureID(42), kTexDim2D);
    sheet.SetBuffer(ShaderLab_Property("_CopyBuffer").index, 77);

    ShaderPassContext copy(kMemShader);
    copy.CopyFrom(global);
    EXPECT_EQ(copy.stateWord, 5u);
    EXPECT_EQ(copy.keywords, global.keywords);
    EXPECT_FALSE(copy.stencilSwitch);
    EXPECT_TRUE(copy.jobifiedRendering);
    const ShaderPropertySheet& copied = copy.GetProperties();
    // Asserted, because comparing a sheet with itself would let all the checks below pass.
    ASSERT_NE(&copied, &sheet);
    ASSERT_EQ(copied.GetPropertyCount(), sheet.GetPropertyCount());
    // Bytes per element, indexed by the property type's value: float, vector, matrix. An array of
    // 3 vectors thus compares 3 * 16 = 48 bytes.
    const int elementBytes[] = {4, 16, 64};
    for (int type = kShaderPropFloat; type <= kShaderPropMatrix; ++type)
        for (int i = sheet.GetTypeBegin(ShaderPropertyType(type)); i < sheet.GetTypeEnd(ShaderPropertyType(type)); ++i)
        {
            const int32_t nameId = sheet.GetNameId(i);
            // Looked up by name and type, not by i: the copy need not keep the source's order.
            const int at = copied.FindPropertyIndex(nameId, ShaderPropertyType(type));
            ASSERT_GE(at, 0) << FastPropertyName::GetName(nameId);
            ASSERT_EQ(copied.GetElementCount(at), sheet.GetElementCount(i));
            EXPECT_EQ(std::memcmp(copied.GetValueData(at), sheet.GetValueData(i),
                                  size_t(sheet.GetElementCount(i) * elementBytes[type])),
                      0)
                << FastPropertyName::GetName(nameId);
        }
    ShaderTextureValue texture{};
    ASSERT_TRUE(copied.FindTexture(ShaderLab_Property("_CopyTex").index, texture));
    EXPECT_EQ(texture.textureID, TextureID(42));
    EXPECT_EQ(texture.dimension, int32_t(kTexDim2D));
    int32_t buffer = 0;
    ASSERT_TRUE(copied.FindBuffer(ShaderLab_Property("_CopyBuffer").index, buffer));
    EXPECT_EQ(buffer, 77);

    // The copy changes alone.
    copy.GetProperties().SetFloat(ShaderLab_Property("_CopyFloat").index, 0, 9.0f);
    copy.keywords.Enable(4);
    float original = 0;
    std::memcpy(&original, sheet.GetValueData(sheet.FindPropertyIndex(ShaderLab_Property("_CopyFloat").index, kShaderPropFloat)),
                sizeof(float));
    // 0.25 has an exact float form, so plain equality works.
    EXPECT_EQ(original, 0.25f);
    EXPECT_FALSE(global.keywords.IsEnabled(4));
    DestroyGlobalShaderState();
}
} // namespace
