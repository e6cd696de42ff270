/*
 * Checks the shader property sheet and the name interning it relies on. Tests turn names into ids
 * through ShaderLab_Property, write values or queue properties under those ids, then read back
 * indices, byte offsets, element counts and raw bytes. Most of them build a local sheet, so its
 * layout follows only from the order of calls in that test. The last test works on the global
 * sheet instead and must clean it up itself. Exact log texts and offsets are part of what is
 * checked, so rewording a warning or changing the alignment breaks tests here.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class ShaderPropertyTest : public ::testing::Test
{
protected:
    // Runs before each test, because the builtin names must be registered before
    // ShaderLab_Property can give them their tagged ids.
    void SetUp() override { BuiltinShaderParamNames::Initialize(); }
};
} // namespace

TEST_F(ShaderPropertyTest, NamesInternWithBuiltinTags)
{
    struct Case
    {
        const char* name;
        // The top two bits carry the builtin tag and the low bits an index within it: 0x40000049
        // is tag 0x40000000 with index 0x49. Two names may share an id, as the first two cases do.
        uint32_t id;
    } cases[] = {
        {"dorod_LightColor3", 0x40000003u}, {"glstate_light3_diffuse", 0x40000003u}, {"_Time", 0x40000049u},
        {"dorod_MatrixVP", 0x80000003u},    {"_World2Shadow2", 0x80000008u},         {"grey", 0xC0000004u},
        {"dorod_ProbeVolumeSH", 0xC0000016u},
    };
    for (const Case& c : cases)
    {
        FastPropertyName name = ShaderLab_Property(c.name);
        EXPECT_EQ(uint32_t(name.index), c.id) << c.name;
        EXPECT_TRUE(name.IsBuiltin()) << c.name;
    }
    // Of the two names sharing this id, the reverse lookup gives the dorod_ one.
    EXPECT_STREQ(FastPropertyName::GetName(int32_t(0x40000003u)), "dorod_LightColor3");
    EXPECT_STREQ(FastPropertyName::GetName(int32_t(0xC0000004u)), "grey");
    // A tagged id whose index has no name gives the placeholder text, not a null pointer.
    EXPECT_STREQ(FastPropertyName::GetName(int32_t(0x40000000u | 114)), "<noninit>");

    // Plain names get sequential ids, the same id on every call.
    FastPropertyName a = ShaderLab_Property("_SheetTestA");
    // Must directly follow the line above: any new name interned between the two would take the
    // next id and break the a.index + 1 check.
    FastPropertyName b = ShaderLab_Property("_SheetTestB");
    EXPECT_FALSE(a.IsBuiltin());
    EXPECT_EQ(b.index, a.index + 1);
    EXPECT_EQ(ShaderLab_Property("_SheetTestA"), a);
    EXPECT_STREQ(a.GetName(), "_SheetTestA");
    // The per-draw matrices are not device values: plain names.
    EXPECT_FALSE(ShaderLab_Property("dorod_ObjectToWorld").IsBuiltin());
    // The empty string has the real id 0, while a null pointer gives -1, so the two stay
    // distinguishable.
    EXPECT_EQ(ShaderLab_Property("").index, 0);
    EXPECT_EQ(ShaderLab_Property(nullptr).index, -1);
    EXPECT_STREQ(FastPropertyName::GetName(-1), "<noninit>");
    // The largest id without tag bits, far beyond what sequential interning reaches here.
    EXPECT_STREQ(FastPropertyName::GetName(0x3FFFFFFF), "<noninit>");
}

TEST_F(ShaderPropertyTest, OffsetLookupsSearchOnlyTheirOwnClass)
{
    ShaderPropertySheet sheet(kMemShader);
    const int32_t f = ShaderLab_Property("_OffsetF").index;
    const int32_t v = ShaderLab_Property("_OffsetV").index;
    const int32_t m = ShaderLab_Property("_OffsetM").index;
    // On an empty sheet each class range has equal begin and end, so the search loop never runs
    // and -1 comes back.
    EXPECT_EQ(sheet.FindFloatOffset(f), -1);
    EXPECT_EQ(sheet.FindMatrixOffset(m), -1);
    const float vec[4] = {1, 2, 3, 4};
    const float mat[16] = {};
    // Values are appended in the order of addition, each at a 16-byte
    // boundary: the vector at 0, the float at 16, the matrix at 32.
    sheet.SetVector(v, vec);
    // The float fills only bytes 16 to 19, yet the matrix after it starts at 32, the next multiple
    // of 16.
    sheet.SetFloat(f, 2.0f);
    sheet.SetMatrix(m, mat);
    // One name may exist once per class. The matrix covers bytes 32 to 95, which puts this vector
    // at 96 and leaves the float of the same name alone.
    sheet.SetVector(f, vec); // a vector of the float's name, at 96
    EXPECT_EQ(sheet.FindVectorOffset(v), 0);
    EXPECT_EQ(sheet.FindFloatOffset(f), 16);
    EXPECT_EQ(sheet.FindMatrixOffset(m), 32);
    EXPECT_EQ(sheet.FindVectorOffset(f), 96);
    EXPECT_EQ(sheet.FindFloatOffset(v), -1);
    EXPECT_EQ(sheet.FindMatrixOffset(v), -1);
    EXPECT_EQ(sheet.FindVectorOffset(m), -1);
    float value = 0;
    // Reads through the index instead of the offset, showing that the later additions neither
    // moved nor overwrote the float's bytes.
    std::memcpy(&value, sheet.GetValueData(sheet.FindPropertyIndex(kShaderPropFloat, f)), 4);
    EXPECT_EQ(value, 2.0f);
}

TEST_F(ShaderPropertyTest, PropertiesStayGroupedByClass)
{
    ShaderPropertySheet sheet(kMemShader);
    int32_t f = ShaderLab_Property("_SheetF").index;
    int32_t v = ShaderLab_Property("_SheetV").index;
    int32_t m = ShaderLab_Property("_SheetM").index;
    int32_t t = ShaderLab_Property("_SheetT").index;
    int32_t g = ShaderLab_Property("_SheetG").index;
    float vec[4] = {1, 2, 3, 4};
    float mat[16] = {};
    // The order of these calls deliberately differs from the class order, so the indices 0 to 4
    // checked below can only come from grouping, not from insertion order.
    sheet.SetTextureID(t, TextureID(5), kTexDim2D);
    sheet.SetMatrix(m, mat);
    sheet.SetVector(v, vec);
    sheet.SetBuffer(g, 9);
    sheet.SetFloat(f, 0.5f);
    sheet.SetFloat(f, 0.75f); // replaces

    // Five, not six: the second SetFloat found the existing property and wrote over its value.
    ASSERT_EQ(sheet.GetPropertyCount(), 5);
    EXPECT_EQ(sheet.FindPropertyIndex(kShaderPropFloat, f), 0);
    EXPECT_EQ(sheet.FindPropertyIndex(kShaderPropVector, v), 1);
    EXPECT_EQ(sheet.FindPropertyIndex(kShaderPropMatrix, m), 2);
    EXPECT_EQ(sheet.FindPropertyIndex(kShaderPropTexture, t), 3);
    EXPECT_EQ(sheet.FindPropertyIndex(kShaderPropBuffer, g), 4);
    EXPECT_EQ(sheet.FindPropertyIndex(kShaderPropVector, f), -1);
    float value;
    std::memcpy(&value, sheet.GetValueData(0), 4);
    EXPECT_EQ(value, 0.75f);
    EXPECT_EQ(std::memcmp(sheet.GetValueData(1), vec, 16), 0);
    ShaderPropertyTextureValue texture{};
    ASSERT_TRUE(sheet.FindTexture(t, texture));
    EXPECT_EQ(texture.textureID.m_ID, 5u);
    EXPECT_EQ(texture.dimension, kTexDim2D);
    int32_t buffer = 0;
    ASSERT_TRUE(sheet.FindBuffer(g, buffer));
    EXPECT_EQ(buffer, 9);
    // The name exists, but as a texture, so the buffer lookup must fail.
    EXPECT_FALSE(sheet.FindBuffer(t, buffer));
    // Offsets word: value offset in the low 20 bits, count above.
    EXPECT_EQ(sheet.GetOffsetsWord(1) >> 20, 1u);
    // The vector was added after a texture (8 bytes) and a matrix (64). Packed tightly it would
    // sit at 72, which is not a multiple of 16.
    EXPECT_EQ(sheet.GetValueOffset(1) % 16, 0);

    // Same names at the same offsets: same layout hash; a value change keeps it.
    ShaderPropertySheet other(kMemShader);
    // Repeats the order of additions used for the first sheet. Offsets depend on that order, so
    // another order could give the same names a different hash.
    other.SetTextureID(t, TextureID(6), kTexDim2D);
    other.SetMatrix(m, mat);
    other.SetVector(v, vec);
    other.SetBuffer(g, 1);
    other.SetFloat(f, 1.0f);
    EXPECT_EQ(other.GetValueSize(), sheet.GetValueSize());
    EXPECT_EQ(other.GetLayoutHash(), sheet.GetLayoutHash());
    other.SetFloat(ShaderLab_Property("_SheetExtra").index, 1.0f);
    EXPECT_NE(other.GetLayoutHash(), sheet.GetLayoutHash());
}

TEST_F(ShaderPropertyTest, ArraysAreCappedWithAWarningAndBadArraysRefused)
{
    ShaderPropertySheet sheet(kMemShader);
    int32_t name = ShaderLab_Property("_SheetBigArray").index;
    LogCapture log;
    // Holds all 2000 vectors although only 1023 are kept, so the source covers the full requested
    // count.
    std::vector<float> values(2000 * 4, 1.0f);
    sheet.SetArrayProperty(name, kShaderPropVector, values.data(), 2000);
    EXPECT_EQ(log.Count(LogType_Warning,
                        "Property (_SheetBigArray) exceeds maximum allowed array size (2000). Cap to (1023)."),
              1u);
    int index = sheet.FindPropertyIndex(kShaderPropVector, name);
    ASSERT_GE(index, 0);
    // The count field of the offsets word has 10 bits, so 1023 is its largest value; 1024 masked
    // with 0x3FF would read back as 0.
    EXPECT_EQ(sheet.GetElementCount(index), 1023);
    // 1023 itself is kept, 1024 is the first capped count.
    log.Clear();
    EXPECT_GE(sheet.AddArrayProperty(ShaderLab_Property("_SheetArray1023").index, kShaderPropFloat, 1023), 0);
    EXPECT_EQ(log.Count(), 0u);
    sheet.AddArrayProperty(ShaderLab_Property("_SheetArray1024").index, kShaderPropFloat, 1024);
    EXPECT_EQ(log.Count(LogType_Warning,
                        "Property (_SheetArray1024) exceeds maximum allowed array size (1024). Cap to (1023)."),
              1u);

    // Resizing keeps the property in place with the new count; zero-sized and
    // non-value arrays are refused with an error.
    int32_t small = ShaderLab_Property("_SheetSmall").index;
    float two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    sheet.SetArrayProperty(small, kShaderPropVector, two, 2);
    // Shrinks the property from two elements to one; the count read back must be the new one.
    sheet.SetArrayProperty(small, kShaderPropVector, two, 1);
    EXPECT_EQ(sheet.GetElementCount(sheet.FindPropertyIndex(kShaderPropVector, small)), 1);
    log.Clear();
    // A property of this name and class already exists, yet a count of 0 is still refused instead
    // of returning its index.
    EXPECT_EQ(sheet.AddArrayProperty(small, kShaderPropVector, 0), -1);
    EXPECT_EQ(sheet.AddArrayProperty(small, kShaderPropTexture, 2), -1);
    // One error for each of the two refused calls, as the log was cleared just before them.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogType_Error, "_SheetSmall"));
}

TEST_F(ShaderPropertyTest, SheetIsReferenceCounted)
{
    ShaderPropertySheet* sheet = NewSharedObject<ShaderPropertySheet>(kMemShader);
    ASSERT_NE(sheet, nullptr);
    sheet->SetFloat(ShaderLab_Property("_SheetShared").index, 1.0f);
    // Creation gives the first reference and this adds a second, so the first Release must leave
    // the sheet alive for the read that follows.
    sheet->AddRef();
    sheet->Release();
    EXPECT_EQ(sheet->GetPropertyCount(), 1);
    sheet->Release(); // frees it; the leak checks of the sanitizer build watch this
}

TEST_F(ShaderPropertyTest, MergingQueuedPropertiesKeepsTheClassRanges)
{
    auto id = [](const char* name) { return ShaderLab_Property(name).index; };
    // One property per class, so the ranges start at 0, 1, 2, 3 and 4 and any shift caused by a
    // merge shows up in the boundaries.
    auto build = [&](ShaderPropertySheet& sheet) {
        float vec[4] = {2, 2, 2, 2};
        float mat[16] = {3};
        sheet.SetFloat(id("_MergeF1"), 1.0f);
        sheet.SetVector(id("_MergeV1"), vec);
        sheet.SetMatrix(id("_MergeM1"), mat);
        sheet.SetTextureID(id("_MergeT1"), TextureID(4), kTexDim2D);
        sheet.SetBuffer(id("_MergeB1"), 5);
    };
    auto names = [](const ShaderPropertySheet& sheet) {
        std::vector<std::string> out;
        for (int i = 0; i < sheet.GetPropertyCount(); ++i)
            out.push_back(FastPropertyName::GetName(sheet.GetNameId(i)));
        return out;
    };
    // Returns six boundaries: the begin of each of the five classes, then the end of the last one,
    // which equals the property count.
    auto starts = [](const ShaderPropertySheet& sheet) {
        std::vector<int> out;
        for (int t = 0; t < kShaderPropTypeCount; ++t)
            out.push_back(sheet.GetTypeBegin(ShaderPropertyType(t)));
        out.push_back(sheet.GetTypeEnd(kShaderPropBuffer));
        return out;
    };

    ShaderPropertySheet sheet(kMemShader);
    build(sheet);
    uint32_t hash = sheet.GetLayoutHash();
    sheet.MergePendingProperties(); // empty queue: nothing changes
    EXPECT_EQ(sheet.GetLayoutHash(), hash);

    // Queued out of class order, with two floats apart from each other, to show that the merge
    // sorts by class but keeps queue order within a class.
    int m2 = sheet.QueueProperty(id("_MergeM2"), kShaderPropMatrix, 1);
    sheet.QueueProperty(id("_MergeF2"), kShaderPropFloat, 1);
    sheet.QueueProperty(id("_MergeV2"), kShaderPropVector, 2);
    sheet.QueueProperty(id("_MergeF3"), kShaderPropFloat, 1);
    EXPECT_EQ(sheet.QueueProperty(id("_MergeT2"), kShaderPropTexture, 1), -1);
    ASSERT_GE(m2, 0);
    EXPECT_EQ(sheet.FindPropertyIndex(kShaderPropMatrix, id("_MergeM2")), -1); // not yet
    sheet.MergePendingProperties();
    EXPECT_EQ(sheet.GetPendingCount(), 0);
    EXPECT_EQ(names(sheet), (std::vector<std::string>{"_MergeF1", "_MergeF2", "_MergeF3", "_MergeV1", "_MergeV2",
                                                      "_MergeM1", "_MergeM2", "_MergeT1", "_MergeB1"}));
    // The counts per class are 3 floats, 2 vectors, 2 matrices, 1 texture and 1 buffer, so the
    // running sums are 3, 5, 7, 8 and 9.
    EXPECT_EQ(starts(sheet), (std::vector<int>{0, 3, 5, 7, 8, 9}));
    // The moved entries keep their values, the merged ones their room.
    ShaderPropertyTextureValue texture{};
    ASSERT_TRUE(sheet.FindTexture(id("_MergeT1"), texture));
    EXPECT_EQ(texture.textureID.m_ID, 4u);
    int32_t buffer = 0;
    ASSERT_TRUE(sheet.FindBuffer(id("_MergeB1"), buffer));
    EXPECT_EQ(buffer, 5);
    // The offset handed out by QueueProperty stays valid across the merge, so a caller may keep
    // it: only the names and offsets words are regrouped.
    EXPECT_EQ(sheet.GetValueOffset(sheet.FindPropertyIndex(kShaderPropMatrix, id("_MergeM2"))), m2);
    EXPECT_EQ(sheet.GetElementCount(sheet.FindPropertyIndex(kShaderPropVector, id("_MergeV2"))), 2);

    // Only matrices queued: floats and vectors stay, textures and buffers move.
    ShaderPropertySheet matrices(kMemShader);
    build(matrices);
    matrices.QueueProperty(id("_MergeM2"), kShaderPropMatrix, 1);
    matrices.QueueProperty(id("_MergeM3"), kShaderPropMatrix, 1);
    matrices.MergePendingProperties();
    EXPECT_EQ(names(matrices), (std::vector<std::string>{"_MergeF1", "_MergeV1", "_MergeM1", "_MergeM2", "_MergeM3",
                                                         "_MergeT1", "_MergeB1"}));
    // Three matrices occupy 2 to 4, pushing the texture from index 3 to 5 and the buffer from 4 to
    // 6.
    EXPECT_EQ(starts(matrices), (std::vector<int>{0, 1, 2, 5, 6, 7}));
}

TEST_F(ShaderPropertyTest, RenderPassInputsBecomeGlobal2DTextures)
{
    // The binder receives a name, not an id; the lookup below finds the texture by interning the
    // same string.
    BindRenderPassInputToGlobalSheet(3, "_DorodFBInput3", TextureID(42));
    ShaderPropertyTextureValue value{};
    ASSERT_TRUE(GetGlobalShaderPropertySheet().FindTexture(ShaderLab_Property("_DorodFBInput3").index, value));
    EXPECT_EQ(value.textureID.m_ID, 42u);
    EXPECT_EQ(value.dimension, kTexDim2D);
    CleanupGlobalShaderPropertySheet();
    // Asking for the global sheet after cleanup creates a new, empty one, which is why a second
    // cleanup has to follow.
    EXPECT_EQ(GetGlobalShaderPropertySheet().GetPropertyCount(), 0);
    CleanupGlobalShaderPropertySheet();
}
