/*
 * These tests check a shader property sheet, which keeps values in one byte block and finds them
 * through name ids, offset words and type boundaries. A value goes in through a setter, may be
 * converted from gamma to linear on the way, and is then read back as raw bytes, by offset,
 * through a flat copy or as part of a hash. The later tests follow textures, whose scale-offset,
 * texel size and HDR vectors live beside them as companion vectors. The fixture installs a colour
 * space query backed by a file-level variable, so a test can change the space between two calls.
 */
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/XXHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Tests assign this directly, even halfway through; SetUp puts it back to gamma so that one test's
// choice does not carry over into the next.
int gSheetTestColorSpace = kGammaColorSpace;
int SheetTestColorSpace()
{
    return gSheetTestColorSpace;
}

// Each test gets the builtin names and the colour space query set up before any property is
// touched. The static helpers read stored bytes without conversion, so tests see what the sheet
// holds and not what its converting getters return.
class ShaderPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuiltinShaderParamNames::Initialize();
        gSheetTestColorSpace = kGammaColorSpace;
        // The sheet gets the function, not a value, so an assignment to gSheetTestColorSpace takes
        // effect from the next set or get on.
        SetActiveColorSpaceQuery(&SheetTestColorSpace);
    }
    void TearDown() override { SetActiveColorSpaceQuery(nullptr); }

    // Looking up a name also interns it, so Id of a name that no sheet uses is still a valid id;
    // tests rely on this to ask for absent properties.
    static int32_t Id(const char* name) { return ShaderLab_Property(name).index; }
    // Copies the four stored bytes as they are. GetFloatAt, by contrast, converts a colour back to
    // gamma, so with 0.5 set as a colour in linear space this gives about 0.214 and GetFloatAt
    // gives about 0.5.
    static float FloatAt(const ShaderPropertySheet& sheet, int index)
    {
        float value;
        std::memcpy(&value, sheet.GetValueData(index), 4);
        return value;
    }
    // Reads 16 raw bytes, so the index must belong to a vector property. The std::vector result
    // lets a test compare all four components with one EXPECT_EQ.
    static std::vector<float> VectorAt(const ShaderPropertySheet& sheet, int index)
    {
        std::vector<float> value(4);
        std::memcpy(value.data(), sheet.GetValueData(index), 16);
        return value;
    }
    static std::vector<float> NamedVector(const ShaderPropertySheet& sheet, const char* name)
    {
        // A missing property gives an empty vector, which fails a comparison with four expected
        // values instead of reading data at index -1.
        const int index = sheet.FindPropertyIndex(Id(name), kShaderPropVector);
        return index < 0 ? std::vector<float>() : VectorAt(sheet, index);
    }
};

// The sRGB curve, worked in double precision.
double SheetTestSrgbToLinear(double v)
{
    if (v <= 0.04045)
        return v / 12.92;
    if (v <= 1.0)
        return std::pow((v + 0.055) / 1.055, 2.4);
    // Above 1 the reference leaves the sRGB segment and uses a plain 2.2 power: 2.0 becomes about
    // 4.595. The two formulas meet at 1, where both give 1.
    return std::pow(v, 2.2);
}
} // namespace

// A builtin id carries a tag in its top two bits and an index below them: 0x40000003 is tag 01
// with index 3, 0x80000008 is tag 10 with index 8, and 0xC0000004 is tag 11 with index 4. Ordinary
// names have both tag bits clear.
TEST_F(ShaderPropertyTest, NamesInternWithBuiltinTags)
{
    struct Case
    {
        const char* name;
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
    // Two names in the table above share this id, so the reverse lookup has to settle on one of
    // them; it returns dorod_LightColor3, not the glstate alias.
    EXPECT_STREQ(FastPropertyName::GetName(int32_t(0x40000003u)), "dorod_LightColor3");
    EXPECT_STREQ(FastPropertyName::GetName(int32_t(0xC0000004u)), "grey");
    // A correct tag is not enough: index 114 in the 01 group has no name, and the lookup returns
    // the placeholder instead of a null pointer.
    EXPECT_STREQ(FastPropertyName::GetName(int32_t(0x40000000u | 114)), "<noninit>");

    // Plain names get sequential ids, the same id on every call.
    FastPropertyName a = ShaderLab_Property("_SheetTestA");
    FastPropertyName b = ShaderLab_Property("_SheetTestB");
    EXPECT_FALSE(a.IsBuiltin());
    // This needs both names to be first interned here, one right after the other. Using either
    // name in an earlier test, or interning another between them, would break the difference of 1.
    EXPECT_EQ(b.index, a.index + 1);
    EXPECT_EQ(ShaderLab_Property("_SheetTestA"), a);
    EXPECT_STREQ(a.GetName(), "_SheetTestA");
    // The per-draw matrices are not device values: plain names.
    EXPECT_FALSE(ShaderLab_Property("dorod_ObjectToWorld").IsBuiltin());
    EXPECT_EQ(ShaderLab_Property("").index, 0);
    EXPECT_EQ(ShaderLab_Property(nullptr).index, -1);
    // As bits, -1 has both tag bits set, while 0x3FFFFFFF is the largest id without a tag. Neither
    // has a name, so the two calls cover both the tagged and the plain side of the range check.
    EXPECT_STREQ(FastPropertyName::GetName(-1), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(0x3FFFFFFF), "<noninit>");
}

// A property is identified by name and type together. The name _OffsetF is therefore stored twice
// here, first as a vector and later as a float, and each typed lookup must find its own entry.
TEST_F(ShaderPropertyTest, OffsetLookupsSearchOnlyTheirOwnRange)
{
    ShaderPropertySheet sheet(kMemShader);
    const int32_t f = Id("_OffsetF");
    const int32_t v = Id("_OffsetV");
    const int32_t m = Id("_OffsetM");
    const int32_t a = Id("_OffsetArray");
    EXPECT_EQ(sheet.FindFloatOffset(f), -1);
    EXPECT_EQ(sheet.FindVectorOffset(v), -1);
    EXPECT_EQ(sheet.FindMatrixOffset(m), -1);
    const float vec[4] = {1, 2, 3, 4};
    const float mat[16] = {};
    // Values are appended in the order of addition: the vector at 0, the
    // matrix at 16, a vector of the float's name at 80, the 3-element vector
    // array at 96.
    sheet.SetVector(v, vec);
    sheet.SetMatrix(m, mat);
    sheet.SetVector(f, vec);
    EXPECT_EQ(sheet.FindFloatOffset(f), -1) << "a sheet without floats finds no float";
    // Three vectors take 48 bytes, so the block grows from 96 to 144, which is where the float
    // lands next.
    sheet.SetArrayProperty(a, kShaderPropVector, nullptr, 3);
    sheet.SetFloat(f, 0, 2.0f); // at 144
    EXPECT_EQ(sheet.FindVectorOffset(v), 0);
    EXPECT_EQ(sheet.FindMatrixOffset(m), 16);
    EXPECT_EQ(sheet.FindVectorOffset(f), 80);
    // The stored word is 96 | 3 << 20; the lookup returns the low 20 bits alone.
    EXPECT_EQ(sheet.FindVectorOffset(a), 96) << "the array's first element, count bits masked off";
    EXPECT_EQ(sheet.FindFloatOffset(f), 144);
    EXPECT_EQ(sheet.FindFloatOffset(v), -1);
    EXPECT_EQ(sheet.FindMatrixOffset(v), -1);
    EXPECT_EQ(sheet.FindVectorOffset(m), -1);
    // FindPropertyIndex gives a position in the name table, while the calls above give byte
    // offsets into the values. The two are not interchangeable: this float has index 0 but offset
    // 144.
    EXPECT_EQ(FloatAt(sheet, sheet.FindPropertyIndex(f, kShaderPropFloat)), 2.0f);
}

// Two orders exist side by side: value bytes lie in the order of addition, while names and offset
// words are grouped by type as float, vector, matrix, texture, buffer. Adding a property can
// therefore shift the index of others but leaves their bytes where they are.
TEST_F(ShaderPropertyTest, MixedAdditionsGiveHandWorkedBoundariesAndOffsetWords)
{
    ShaderPropertySheet sheet(kMemShader);
    const float vec[4] = {1, 2, 3, 4};
    const float mat[16] = {};
    // In this order: texture (32 bytes at 0), matrix (64 at 32), vector (16 at
    // 96), float (at 112), buffer (at 116), float array of 3 (at 120), a second
    // vector (at 132).
    EXPECT_EQ(sheet.GetOrAddProperty(Id("_HwT"), kShaderPropTexture, 1, 0), 0);
    // The matrix gets index 0 although the texture was added first, because matrices come before
    // textures in the table; the texture moves to index 1. The vector and the float below push in
    // at the front in the same way.
    EXPECT_EQ(sheet.SetMatrix(Id("_HwM"), mat), 0);
    EXPECT_EQ(sheet.SetVector(Id("_HwV"), vec), 0);
    EXPECT_EQ(sheet.SetFloat(Id("_HwF"), 0, 0.5f), 0);
    // Buffers are the last group, so this one goes after the float, the vector, the matrix and the
    // texture, at index 4.
    EXPECT_EQ(sheet.SetBuffer(Id("_HwB"), 9), 4);
    EXPECT_EQ(sheet.SetArrayProperty(Id("_HwFA"), kShaderPropFloat, nullptr, 3), 1);
    // At this point the table starts with two floats and one vector, so the second vector goes in
    // at index 3, behind the first vector and ahead of the matrix.
    EXPECT_EQ(sheet.SetVector(Id("_HwV2"), vec), 3);

    struct Expected
    {
        const char* name;
        // An offset word holds the byte offset in its low 20 bits and the element count above
        // them: 120 | 3 << 20 means three elements starting at byte 120.
        uint32_t word;
    } expected[] = {
        {"_HwF", 112u | 1u << 20}, {"_HwFA", 120u | 3u << 20}, {"_HwV", 96u | 1u << 20}, {"_HwV2", 132u | 1u << 20},
        {"_HwM", 32u | 1u << 20},  {"_HwT", 0u | 1u << 20},    {"_HwB", 116u | 1u << 20},
    };
    ASSERT_EQ(sheet.GetPropertyCount(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_STREQ(FastPropertyName::GetName(sheet.GetNameId(i)), expected[i].name) << i;
        EXPECT_EQ(sheet.GetOffsetWord(i), expected[i].word) << expected[i].name;
    }
    // Entry t is the index where type t begins and entry t + 1 is where it ends, so vectors fill
    // indices 2 and 3. The sixth entry is the total count.
    const int boundaries[6] = {0, 2, 4, 5, 6, 7};
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(sheet.GetBoundary(t), boundaries[t]) << t;
    EXPECT_EQ(sheet.GetValueSize(), 148);
    // Each property costs 8 bytes, 4 for its name id and 4 for its offset word. The fixed 32 bytes
    // are the six boundaries (24) and the two hashes (8), giving 148 + 56 + 32 = 236.
    EXPECT_EQ(sheet.GetFlatSize(), 148u + 7u * 8u + 32u);
    // Setting an existing property writes in place: nothing moves.
    EXPECT_EQ(sheet.SetFloat(Id("_HwF"), 0, 0.25f), 0);
    EXPECT_EQ(sheet.GetValueSize(), 148);
    // Index 0 is still _HwF, since writing to a known name and type neither inserts nor reorders
    // anything.
    EXPECT_EQ(FloatAt(sheet, 0), 0.25f);
    EXPECT_TRUE(sheet.HasProperty(Id("_HwB")));
    EXPECT_FALSE(sheet.HasProperty(Id("_HwAbsent")));
}

// A refused addition has to leave the sheet as it was: it returns -1, logs one error, and changes
// neither the count, the value size nor the boundaries.
TEST_F(ShaderPropertyTest, AdditionsPastTheOffsetRangeAndBadArgumentsAreRefused)
{
    ShaderPropertySheet sheet(kMemShader);
    // Sixteen 1023-matrix arrays take 1,047,552 bytes; sixteen more matrices
    // fill the block to exactly 2^20 bytes.
    for (int i = 0; i < 16; ++i)
        ASSERT_GE(sheet.GetOrAddArrayProperty(Id(("_BigM" + std::to_string(i)).c_str()), kShaderPropMatrix, 1023), 0);
    ASSERT_GE(sheet.GetOrAddArrayProperty(Id("_BigLast"), kShaderPropMatrix, 16), 0);
    ASSERT_EQ(sheet.GetValueSize(), 1 << 20);
    // Remembered so that the refusals below can be shown to leave no half-added entry behind.
    const int count = sheet.GetPropertyCount();

    LogCapture log;
    // A float at offset 2^20 would alias offset 0 in the offset word.
    EXPECT_EQ(sheet.SetFloat(Id("_PastEnd"), 0, 1.0f), -1);
    EXPECT_EQ(sheet.SetArrayProperty(Id("_PastEnd2"), kShaderPropVector, nullptr, 2), -1);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogType_Error, "Property (_PastEnd) does not fit into the property sheet"));
    EXPECT_EQ(sheet.GetPropertyCount(), count);
    EXPECT_EQ(sheet.GetValueSize(), 1 << 20);
    EXPECT_EQ(sheet.FindFloatOffset(Id("_PastEnd")), -1);
    // Boundary 1 is the end of the floats. Still being 0 shows that the refused float did not
    // shift the type ranges before the size check failed.
    EXPECT_EQ(sheet.GetBoundary(1), 0);

    ShaderPropertySheet small(kMemShader);
    log.Clear();
    // The five types are numbered 0 to 4, so 5 is the first invalid one. The next two calls probe
    // the element count just outside its range of 1 to 1023.
    EXPECT_EQ(small.AddNewProperty(Id("_Bad"), ShaderPropertyType(5), 1), -1);
    EXPECT_EQ(small.AddNewProperty(Id("_Bad"), kShaderPropFloat, 0), -1);
    EXPECT_EQ(small.AddNewProperty(Id("_Bad"), kShaderPropFloat, 1024), -1);
    // Components run from 0 to 3. The call is refused for component 4 and adds nothing, although
    // the name is new and the defaults pointer is null.
    EXPECT_EQ(small.SetVectorComponent(Id("_Bad"), 4, nullptr, 0, 1.0f), -1);
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_EQ(small.GetPropertyCount(), 0);
    EXPECT_EQ(GetShaderPropertyElementSize(5), 0);
}

// Colours are converted to linear when written and back to gamma when read through the getters.
// The curve is checked against the double precision reference, and the way back against the
// original input.
TEST_F(ShaderPropertyTest, ColoursAreStoredLinearAgainstTheSrgbCurve)
{
    gSheetTestColorSpace = kLinearColorSpace;
    ShaderPropertySheet sheet(kMemShader);
    // The inputs cover the straight part of the curve, its threshold 0.04045, the power part, the
    // joint at 1 and the range above 1.
    const float inputs[] = {0.0f, 0.02f, 0.04045f, 0.5f, 0.9f, 1.0f, 2.0f};
    for (float v : inputs)
    {
        const int index = sheet.SetFloat(Id("_ColF"), kShaderPropertyColor, v);
        // The tolerance stays at 1e-6 up to 1 and grows with larger inputs, since float spacing
        // grows too: for 2.0 it is 2e-6 around a stored value of about 4.595.
        EXPECT_NEAR(FloatAt(sheet, index), SheetTestSrgbToLinear(v), 1e-6 * std::max(1.0, double(v))) << v;
        EXPECT_NEAR(sheet.GetFloatAt(index), v, 1e-5 * std::max(1.0, double(v))) << v;
    }
    // Exactly 1 both ways.
    const int one = sheet.SetFloat(Id("_ColOne"), kShaderPropertyColor, 1.0f);
    // Compared exactly and not within a tolerance, so that full white keeps its value however
    // often it is converted.
    EXPECT_EQ(FloatAt(sheet, one), 1.0f);
    EXPECT_EQ(sheet.GetFloatAt(one), 1.0f);
    EXPECT_EQ(ShaderLinearToGamma(1.0f), 1.0f);

    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const int v = sheet.SetVector(Id("_ColV"), half, kShaderPropertyColor);
    const std::vector<float> stored = VectorAt(sheet, v);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(stored[c], 0.2140411, 1e-6);
    EXPECT_EQ(stored[3], 0.5f) << "alpha is never converted";
    float back[4];
    // GetVectorAt undoes the conversion for x, y and z and passes alpha through, so all four come
    // back as about 0.5 although the stored values differ.
    sheet.GetVectorAt(v, back);
    for (float c : back)
        EXPECT_NEAR(c, 0.5f, 1e-6);

    // Without the colour flag nothing converts.
    EXPECT_EQ(FloatAt(sheet, sheet.SetFloat(Id("_PlainF"), 0, 0.5f)), 0.5f);
}

// Whether a write converts depends on two things at that moment: the flag remembered for the
// property and the space reported by the query. Stored values keep whatever form they had when
// written.
TEST_F(ShaderPropertyTest, TheColourFlagSticksAndGammaSpaceConvertsNothing)
{
    ShaderPropertySheet sheet(kMemShader);
    const int32_t f = Id("_StickyF");
    // Gamma space: flagged but stored as given.
    int index = sheet.SetFloat(f, kShaderPropertyColor, 0.5f);
    EXPECT_EQ(FloatAt(sheet, index), 0.5f);
    EXPECT_TRUE(sheet.IsColor(index));
    // Switching the space rewrites nothing already stored...
    gSheetTestColorSpace = kLinearColorSpace;
    EXPECT_EQ(FloatAt(sheet, index), 0.5f);
    // ...but a later set without the flag converts, since the flag stuck.
    index = sheet.SetFloat(f, 0, 0.5f);
    // The flags argument is 0 here, yet 0.5 is stored as 0.2140411 because the first set marked
    // the property as a colour.
    EXPECT_NEAR(FloatAt(sheet, index), 0.2140411, 1e-6);
    // A space that is not yet known counts as gamma.
    gSheetTestColorSpace = kUninitializedColorSpace;
    index = sheet.SetFloat(f, 0, 0.5f);
    EXPECT_EQ(FloatAt(sheet, index), 0.5f);
}

// Setting one component of a property that does not exist yet first fills the vector from the
// defaults and then replaces that component. On an existing property the defaults are ignored and
// the other three components keep their stored bits.
TEST_F(ShaderPropertyTest, VectorComponentsStartFromTheStoredOrTheDefaultValue)
{
    gSheetTestColorSpace = kLinearColorSpace;
    ShaderPropertySheet sheet(kMemShader);
    const float defaults[4] = {0.5f, 1.0f, 0.0f, 0.5f};
    // New colour property: the default's x, y, z converted, then x replaced.
    int index = sheet.SetVectorComponent(Id("_CompC"), 0, defaults, kShaderPropertyColor, 0.5f);
    std::vector<float> value = VectorAt(sheet, index);
    EXPECT_NEAR(value[0], 0.2140411, 1e-6);
    // 1 and 0 map to themselves on the curve, so they can be compared exactly even though they
    // went through the conversion.
    EXPECT_EQ(value[1], 1.0f);
    EXPECT_EQ(value[2], 0.0f);
    EXPECT_EQ(value[3], 0.5f);
    // Alpha: never converted; the rest stays as stored.
    index = sheet.SetVectorComponent(Id("_CompC"), 3, defaults, 0, 0.25f);
    value = VectorAt(sheet, index);
    // x still holds its linear value. Converting it once more would darken it to about 0.037, and
    // this check would fail.
    EXPECT_NEAR(value[0], 0.2140411, 1e-6);
    EXPECT_EQ(value[3], 0.25f);
    // Component 3 of a new colour starts from the default unconverted.
    index = sheet.SetVectorComponent(Id("_CompA"), 3, defaults, kShaderPropertyColor, 0.75f);
    value = VectorAt(sheet, index);
    // With component 3 the default's x stays 0.5, while the same default gave 0.2140411 when
    // component 0 was set first. The starting value of a new colour depends on which component
    // creates it.
    EXPECT_EQ(value, (std::vector<float>{0.5f, 1.0f, 0.0f, 0.75f}));
}

// Two caps apply in turn: first the general limit of 1023 elements, then the size the array was
// given when it was added. An array neither grows nor shrinks afterwards.
TEST_F(ShaderPropertyTest, ArraysAreCappedAtTheLimitAndAtTheirFirstSize)
{
    ShaderPropertySheet sheet(kMemShader);
    LogCapture log;
    const int32_t big = Id("_SheetBigArray");
    // A count of 0 is refused without a message and without adding the property, unlike a count
    // that is too large, which is cut down with a warning.
    EXPECT_EQ(sheet.SetArrayProperty(big, kShaderPropVector, nullptr, 0), -1);
    EXPECT_EQ(sheet.GetPropertyCount(), 0);
    EXPECT_EQ(log.Count(), 0u);

    std::vector<float> values(5000 * 4);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i);
    int index = sheet.SetArrayProperty(big, kShaderPropVector, values.data(), 5000);
    ASSERT_GE(index, 0);
    EXPECT_EQ(sheet.GetElementCount(index), 1023);
    EXPECT_EQ(log.Count(LogType_Warning,
                        "Property (_SheetBigArray) exceeds maximum allowed array size (5000). Cap to (1023)."),
              1u);
    // 2000: the cap warning again (not the previous-size one), all 1023 rewritten.
    std::vector<float> twos(2000 * 4, 2.0f);
    log.Clear();
    index = sheet.SetArrayProperty(big, kShaderPropVector, twos.data(), 2000);
    // 2000 is first cut to 1023, which equals the stored size, so the second check finds nothing
    // to complain about and there is one warning, not two.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Count(LogType_Warning,
                        "Property (_SheetBigArray) exceeds maximum allowed array size (2000). Cap to (1023)."),
              1u);
    // Element 1022 is the last one and its w is float 1023 * 4 - 1 = 4091, so a 2 here means the
    // write reached the very end of the array.
    EXPECT_EQ(reinterpret_cast<const float*>(sheet.GetValueData(index))[1023 * 4 - 1], 2.0f);
    // 10: the first 10 change, the size stays.
    std::vector<float> threes(10 * 4, 3.0f);
    log.Clear();
    index = sheet.SetArrayProperty(big, kShaderPropVector, threes.data(), 10);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(sheet.GetElementCount(index), 1023);
    const float* stored = reinterpret_cast<const float*>(sheet.GetValueData(index));
    // Ten vectors are floats 0 to 39. Float 39 is the last one overwritten and float 40 still
    // holds the 2 from the set before.
    EXPECT_EQ(stored[39], 3.0f);
    EXPECT_EQ(stored[40], 2.0f);

    // A 4-element array set with 8: the previous-size warning, 4 written.
    const int32_t small = Id("_SheetSmallArray");
    const float eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Null values with a count add the array at that size, which fixes its capacity at 4 before
    // any data is supplied.
    sheet.SetArrayProperty(small, kShaderPropFloat, nullptr, 4);
    log.Clear();
    index = sheet.SetArrayProperty(small, kShaderPropFloat, eight, 8);
    EXPECT_EQ(log.Count(LogType_Warning,
                        "Property (_SheetSmallArray) exceeds previous array size (8 vs 4). Cap to previous size."),
              1u);
    EXPECT_EQ(sheet.GetElementCount(index), 4);
    // 16 bytes are the four floats that fit: 1, 2, 3 and 4.
    EXPECT_EQ(std::memcmp(sheet.GetValueData(index), eight, 16), 0);

    // GetOrAddArrayProperty: an existing property whatever its size; a new
    // one capped with the same warning.
    EXPECT_EQ(sheet.GetOrAddArrayProperty(small, kShaderPropFloat, 100), index);
    EXPECT_EQ(sheet.GetElementCount(index), 4);
    log.Clear();
    index = sheet.GetOrAddArrayProperty(Id("_SheetArray1024"), kShaderPropFloat, 1024);
    EXPECT_EQ(sheet.GetElementCount(index), 1023);
    EXPECT_EQ(log.Count(LogType_Warning,
                        "Property (_SheetArray1024) exceeds maximum allowed array size (1024). Cap to (1023)."),
              1u);
    EXPECT_EQ(sheet.GetOrAddArrayProperty(Id("_SheetArray0"), kShaderPropFloat, 0), -1);
}

// There are two hashes: the layout hash covers name ids and offset words, and the full hash
// continues from it over the values. Sheets with the same layout but other values differ in the
// full hash alone.
TEST_F(ShaderPropertyTest, HashesCoverNamesOffsetWordsAndValues)
{
    ShaderPropertySheet empty(kMemShader);
    EXPECT_EQ(empty.ComputeHash(), 0u);
    EXPECT_EQ(empty.GetLayoutHash(), 0u);

    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    ShaderPropertySheet a(kMemShader), b(kMemShader);
    // Equal contents through different setter sequences.
    a.SetFloat(Id("_HashF"), 0, 3.0f);
    a.SetVector(Id("_HashV"), blue);
    a.SetVector(Id("_HashV"), red);
    a.SetFloat(Id("_HashF"), 0, 1.0f);
    b.SetFloat(Id("_HashF"), kShaderPropertyAddNew, 1.0f);
    // The vector starts as blue with x set to 1, which is {1, 0, 1, 1}; the next call sets z to 0
    // and leaves {1, 0, 0, 1}, the same bytes as red in the first sheet.
    b.SetVectorComponent(Id("_HashV"), 0, blue, 0, 1.0f);
    b.SetVectorComponent(Id("_HashV"), 2, blue, 0, 0.0f);
    ASSERT_EQ(a.GetValueSize(), b.GetValueSize());
    const uint32_t hash = a.ComputeHash();
    EXPECT_EQ(b.ComputeHash(), hash);
    // GetFullHash returns the result kept by the ComputeHash call above, not a new calculation
    // with another method.
    EXPECT_EQ(a.GetFullHash(), hash);
    EXPECT_EQ(a.GetLayoutHash(), b.GetLayoutHash());

    // The oracle: XXH32 over names, then offset words, then values, chained.
    const int32_t names[2] = {Id("_HashF"), Id("_HashV")};
    // The float is one element at byte 0 and the vector one element at byte 4, right behind it.
    const uint32_t words[2] = {0u | 1u << 20, 4u | 1u << 20};
    uint8_t values[20];
    const float one = 1.0f;
    std::memcpy(values, &one, 4);
    std::memcpy(values + 4, red, 16);
    // Each result seeds the next hash, so the order of the three parts matters. Hashing the values
    // on top of this layout hash gives the full hash checked below.
    const uint32_t layout = ComputeXXHash32(words, 8, ComputeXXHash32(names, 8, 0x8F37154Bu));
    EXPECT_EQ(a.GetLayoutHash(), layout);
    EXPECT_EQ(hash, ComputeXXHash32(values, 20, layout));

    // A changed value changes the full hash only.
    b.SetFloat(Id("_HashF"), 0, 2.0f);
    // The hash is compared through ComputeHash, which has to run again after a write for the new
    // value to count.
    EXPECT_NE(b.ComputeHash(), hash);
    EXPECT_EQ(b.GetLayoutHash(), a.GetLayoutHash());
    EXPECT_EQ(b.ComputeLayoutHash(), a.GetLayoutHash());

    // The order of the names is part of the hash.
    ShaderPropertySheet c(kMemShader), d(kMemShader);
    c.SetFloat(Id("_HashX"), 0, 1.0f);
    c.SetFloat(Id("_HashY"), 0, 1.0f);
    d.SetFloat(Id("_HashY"), 0, 1.0f);
    d.SetFloat(Id("_HashX"), 0, 1.0f);
    // Both sheets hold the same offset words and the same values; they differ in nothing but the
    // order of the two name ids.
    EXPECT_NE(c.ComputeHash(), d.ComputeHash());
}

// WriteFlat puts a whole sheet into one block, and ReadFlat lets another sheet use that block
// without copying it. The block must therefore stay alive and in place for as long as the view
// reads from it.
TEST_F(ShaderPropertyTest, AFlatCopyReadInPlaceGivesTheSameValuesAndHashes)
{
    ShaderPropertySheet sheet(kMemShader);
    const float vec[4] = {1, 2, 3, 4};
    float mat[16];
    for (int i = 0; i < 16; ++i)
        mat[i] = float(i);
    sheet.SetFloat(Id("_FlatF"), 0, 0.5f);
    sheet.SetVector(Id("_FlatV"), vec, kShaderPropertyColor);
    sheet.SetMatrix(Id("_FlatM"), mat);
    sheet.SetTexture(TexturePropertyName(Id("_FlatT")), nullptr);
    sheet.SetBuffer(Id("_FlatB"), 77);
    const uint32_t hash = sheet.ComputeHash();

    // The size is rounded up to whole 32-bit words. Using uint32_t storage also gives the block
    // the 4-byte alignment that ReadFlat insists on.
    std::vector<uint32_t> block((sheet.GetFlatSize() + 3) / 4);
    sheet.WriteFlat(block.data());
    // Kept so that the writes through the view further down can be shown not to reach the block.
    const std::vector<uint32_t> written = block;
    ShaderPropertySheet view(kMemShader);
    view.SetFloat(Id("_FlatOld"), 0, 1.0f); // owned storage, freed by ReadFlat
    ASSERT_TRUE(view.ReadFlat(block.data(), sheet.GetFlatSize()));
    EXPECT_FALSE(view.OwnsData());
    EXPECT_EQ(view.GetNameId(0), Id("_FlatF"));
    // No ComputeHash has run on the view yet, so this hash was carried over in the block. The call
    // further down recomputes it from the contents and must agree.
    EXPECT_EQ(view.GetFullHash(), hash);
    EXPECT_EQ(view.GetLayoutHash(), sheet.GetLayoutHash());
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(view.GetBoundary(t), sheet.GetBoundary(t));
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        EXPECT_EQ(view.GetOffsetWord(i), sheet.GetOffsetWord(i));
    EXPECT_EQ(std::memcmp(view.GetValueBytes(), sheet.GetValueBytes(), size_t(sheet.GetValueSize())), 0);
    EXPECT_EQ(view.FindMatrixOffset(Id("_FlatM")), sheet.FindMatrixOffset(Id("_FlatM")));
    EXPECT_EQ(view.ComputeHash(), hash);
    int32_t buffer = 0;
    EXPECT_TRUE(view.FindBuffer(Id("_FlatB"), buffer));
    EXPECT_EQ(buffer, 77);
    // The view keeps the texture's companion indices.
    EXPECT_EQ(NamedVector(view, "_FlatT_TexelSize"), (std::vector<float>{1, 1, 1, 1}));

    // A write to the view copies it first: the block stays as written.
    view.SetFloat(Id("_FlatF"), 0, 9.0f);
    // The first write replaces a value in place and this one inserts a property, so both kinds of
    // change are made after the view has gained storage of its own.
    view.SetFloat(Id("_FlatNew"), 0, 9.0f);
    EXPECT_TRUE(view.OwnsData());
    EXPECT_EQ(block, written);
    EXPECT_EQ(FloatAt(view, view.FindPropertyIndex(Id("_FlatF"), kShaderPropFloat)), 9.0f);

    // A copy of a view owns its storage.
    ASSERT_TRUE(view.ReadFlat(block.data(), sheet.GetFlatSize()));
    ShaderPropertySheet copy(kMemShader, view);
    EXPECT_TRUE(copy.OwnsData());
    EXPECT_EQ(copy.ComputeHash(), hash);
    EXPECT_EQ(copy.GetFlagByte(), 1);
}

// Each case damages one thing in a valid block. A refused block must log an error and leave the
// sheet empty, neither holding its old property nor part of the new ones.
TEST_F(ShaderPropertyTest, MalformedFlatBlocksAreRefused)
{
    ShaderPropertySheet sheet(kMemShader);
    const float vec[4] = {1, 2, 3, 4};
    sheet.SetFloat(Id("_BadFlatF"), 0, 0.5f);
    sheet.SetVector(Id("_BadFlatV"), vec);
    sheet.ComputeHash();
    const size_t size = sheet.GetFlatSize(); // 20 + 16 + 32
    std::vector<uint32_t> good(size / 4);
    sheet.WriteFlat(good.data());

    // Words 0 to 5 of the block are the boundaries, here 0, 1, 2, 2, 2, 2, and word 8 is the first
    // offset word. Setting word 1 to 3 makes the boundaries fall from 3 to 2. The word 18 | 1 <<
    // 20 puts a 4-byte float at byte 18, ending at 22 in a 20-byte value block, and the plain word
    // 4 has an element count of 0.
    struct Case
    {
        const char* what;
        size_t wordIndex; // word to replace, or SIZE_MAX for none
        uint32_t value;
        size_t size;
        size_t byteShift;
    } cases[] = {
        {"shorter than the header and hashes", SIZE_MAX, 0, 31, 0},
        {"boundary 0 not 0", 0, 1, size, 0},
        {"boundaries going down", 1, 3, size, 0},
        {"more properties than bytes", 5, 1000, size, 0},
        {"offset word past the values", 8, 18u | 1u << 20, size, 0},
        {"array size 0", 8, 4u, size, 0},
        {"cut short", SIZE_MAX, 0, size - 8, 0},
        {"misaligned", SIZE_MAX, 0, size, 1},
    };
    for (const Case& c : cases)
    {
        // One spare word leaves room for the misaligned case, which puts the 68 bytes one byte
        // further on.
        std::vector<uint32_t> block(good.size() + 1);
        std::memcpy(reinterpret_cast<uint8_t*>(block.data()) + c.byteShift, good.data(), size);
        if (c.wordIndex != SIZE_MAX)
            block[c.wordIndex] = c.value;
        ShaderPropertySheet view(kMemShader);
        // Gives the sheet old contents, so that the empty checks below prove they were dropped and
        // not just that nothing was loaded.
        view.SetFloat(Id("_BadFlatOld"), 0, 1.0f);
        LogCapture log;
        EXPECT_FALSE(view.ReadFlat(reinterpret_cast<uint8_t*>(block.data()) + c.byteShift, c.size)) << c.what;
        // The error wording may differ from case to case, so the check is for the common
        // beginning.
        EXPECT_TRUE(log.Contains(LogType_Error, "A flat property sheet")) << c.what;
        EXPECT_EQ(view.GetPropertyCount(), 0) << c.what;
        EXPECT_EQ(view.GetValueSize(), 0) << c.what;
    }
    // The untouched block reads.
    ShaderPropertySheet view(kMemShader);
    EXPECT_TRUE(view.ReadFlat(good.data(), size));
}

// Copies carry values, flags and hashes with them, and clearing returns a sheet to a state where
// it can be filled again. The heap objects follow reference counting: each starts with one
// reference and is freed by the Release that drops the last one.
TEST_F(ShaderPropertyTest, CopiesClearingAndReferenceCounting)
{
    gSheetTestColorSpace = kLinearColorSpace;
    ShaderPropertySheet* sheet = NewSharedObject<ShaderPropertySheet>(kMemShader);
    ASSERT_NE(sheet, nullptr);
    const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    sheet->SetVector(Id("_CopyV"), half, kShaderPropertyColor);
    sheet->SetFloat(Id("_CopyF"), 0, 2.0f);
    const uint32_t hash = sheet->ComputeHash();

    ShaderPropertySheet* copy = NewSharedObject<ShaderPropertySheet>(kMemTempAlloc, *sheet);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRefCount(), 1);
    // The copy has not computed anything itself, so the hash came along with the contents.
    EXPECT_EQ(copy->GetFullHash(), hash);
    EXPECT_EQ(copy->GetMemoryLabel(), kMemTempAlloc);
    ShaderPropertySheet other(kMemShader);
    other.SetBuffer(Id("_CopyB"), 1);
    other.CopyFrom(*sheet);
    EXPECT_EQ(other.ComputeHash(), hash);
    // CopyFrom replaces the target's contents rather than merging them: the buffer set just before
    // is gone.
    EXPECT_EQ(other.FindPropertyIndex(Id("_CopyB"), kShaderPropBuffer), -1);

    // CopyVectorFrom takes the stored bits and the colour flag: no second
    // conversion, even onto a property that is already a colour.
    ShaderPropertySheet target(kMemShader);
    target.SetVector(Id("_CopyV"), half, kShaderPropertyColor);
    // A plain SetVector with the stored 0.2140411 would convert it a second time, because the
    // target property is already a colour in linear space.
    const int index = target.CopyVectorFrom(*sheet, sheet->FindPropertyIndex(Id("_CopyV"), kShaderPropVector));
    EXPECT_EQ(VectorAt(target, index), VectorAt(*sheet, sheet->FindPropertyIndex(Id("_CopyV"), kShaderPropVector)));
    ShaderPropertySheet fresh(kMemShader);
    // Index 1 is the vector, since the float _CopyF sits ahead of it at index 0 although it was
    // added later. The colour flag comes across to a property that did not exist before.
    EXPECT_TRUE(fresh.IsColor(fresh.CopyVectorFrom(*sheet, 1)));
    EXPECT_EQ(fresh.CopyVectorFrom(*sheet, 0), -1) << "index 0 is the float";

    sheet->AddRef();
    sheet->Release();
    // The added reference and its release cancel out, so the object must still be alive with its
    // two properties.
    EXPECT_EQ(sheet->GetPropertyCount(), 2);
    sheet->Clear(true);
    EXPECT_EQ(sheet->GetPropertyCount(), 0);
    EXPECT_EQ(sheet->GetFullHash(), 0u);
    EXPECT_EQ(sheet->FindFloatOffset(Id("_CopyF")), -1);
    sheet->SetFloat(Id("_CopyF"), 0, 1.0f);
    // The float was at byte 16 behind the vector before the clear; offset 0 shows that the value
    // block starts from the beginning again.
    EXPECT_EQ(sheet->FindFloatOffset(Id("_CopyF")), 0);
    sheet->Clear(false);
    sheet->Release(); // frees it; the sanitizer build's leak checks watch this
    copy->Release();
}

// The global sheet is shared between tests, so this one empties it after use.
TEST_F(ShaderPropertyTest, RenderPassInputsBecomeGlobal2DTextures)
{
    BindRenderPassInputToGlobalSheet(3, "_DorodFBInput3", TextureID(42));
    ShaderTextureValue value{};
    ASSERT_TRUE(GetGlobalShaderPropertySheet().FindTexture(Id("_DorodFBInput3"), value));
    EXPECT_EQ(value.textureID.m_ID, 42u);
    EXPECT_EQ(value.dimension, kTexDim2D);
    EXPECT_EQ(GetGlobalShaderPropertySheet().GetFlagByte(), 1);
    CleanupGlobalShaderPropertySheet();
    // Asking for the global sheet after a cleanup still gives a usable, empty one. Since the
    // request may bring it back, the cleanup is repeated at the end.
    EXPECT_EQ(GetGlobalShaderPropertySheet().GetPropertyCount(), 0);
    CleanupGlobalShaderPropertySheet();
}

// ---- Texture properties --------------------------------------------------------

namespace
{
// Turns the 32-byte texture record into eight words, so a test can compare the whole record at
// once. The last three words are the companion indices for scale and offset, texel size and HDR,
// with -1 for a companion not linked yet.
std::vector<int32_t> SheetTestTextureWords(const ShaderTextureValue& value)
{
    std::vector<int32_t> words(8);
    std::memcpy(words.data(), &value, 32);
    return words;
}
} // namespace

// Setting a texture by its TexturePropertyName for the first time also adds three vectors with
// neutral values. They are marked as companions and do not take on a colour flag.
TEST_F(ShaderPropertyTest, ANewTexturePropertyBringsItsThreeCompanionsInOrder)
{
    ShaderPropertySheet sheet(kMemShader);
    const float vec[4] = {7, 7, 7, 7};
    sheet.SetFloat(Id("_TexF"), 0, 1.0f);
    sheet.SetVector(Id("_TexV"), vec, kShaderPropertyColor);
    sheet.SetTexture(TexturePropertyName(Id("_TexA")), nullptr);

    ASSERT_EQ(sheet.GetTypeEnd(kShaderPropVector) - sheet.GetTypeBegin(kShaderPropVector), 4);
    const char* const companions[3] = {"_TexA_ST", "_TexA_TexelSize", "_TexA_HDR"};
    const std::vector<float> values[3] = {{1, 1, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}};
    for (int k = 0; k < 3; ++k)
    {
        // Skips _TexV, the first vector, because new vectors go to the end of the vector range.
        const int index = sheet.GetTypeBegin(kShaderPropVector) + 1 + k;
        EXPECT_STREQ(FastPropertyName::GetName(sheet.GetNameId(index)), companions[k]);
        EXPECT_EQ(VectorAt(sheet, index), values[k]) << companions[k];
        EXPECT_TRUE(sheet.IsCompanion(index)) << companions[k];
        EXPECT_FALSE(sheet.IsColor(index)) << companions[k];
    }
    EXPECT_FALSE(sheet.IsCompanion(sheet.GetTypeBegin(kShaderPropVector)));
    ShaderTextureValue value;
    ASSERT_TRUE(sheet.FindTexture(Id("_TexA"), value));
    // The indices 1, 2 and 3 count from the start of the vectors, not of the whole table, where
    // the float in front would make them 2, 3 and 4.
    EXPECT_EQ(SheetTestTextureWords(value), (std::vector<int32_t>{0, 0, 1, 0, -1, 1, 2, 3}));

    // Companion ids given by the caller are used as they are.
    const TexturePropertyName custom(Id("_TexB"), Id("_TexBScale"), Id("_TexBTexel"), Id("_TexBDecode"));
    sheet.SetTexture(custom, nullptr);
    EXPECT_EQ(NamedVector(sheet, "_TexBScale"), values[0]);
    EXPECT_EQ(NamedVector(sheet, "_TexBTexel"), values[1]);
    EXPECT_EQ(NamedVector(sheet, "_TexBDecode"), values[2]);
    EXPECT_EQ(sheet.FindPropertyIndex(Id("_TexB_ST"), kShaderPropVector), -1);
}

// One texture is set under varying conditions to show where each companion's numbers come from.
// Texel size is the texture's x and y texel size followed by its width and height.
TEST_F(ShaderPropertyTest, SetTextureFillsTheValueTexelSizeAndHDRCompanions)
{
    // The two ids and the two sizes differ on purpose: a value of 5 with 4 by 2 comes from the
    // plain fields, and 6 with 8 by 4 from the resolved ones.
    ShaderTextureSource texture;
    texture.textureID = TextureID(5);
    texture.resolvedTextureID = TextureID(6);
    texture.dimension = kTexDim2D;
    texture.extra = 3;
    texture.dataWidth = 4;
    texture.dataHeight = 2;
    texture.gpuWidth = 8;
    texture.gpuHeight = 4;
    texture.texelSizeX = 0.25f;
    texture.texelSizeY = 0.5f;
    texture.usageMode = 2;

    struct Case
    {
        const char* what;
        bool resolved;
        int colorSpace;
        int storedColorSpace;
        bool blocked;
        uint32_t id;
        // The HDR vector depends on both colour spaces. With a linear active space and a stored
        // space of 1 the factor 5 becomes 5 to the power 2.2, about 34.493, with 2.2 as exponent;
        // the other unblocked cases keep {5, 1, 0, 1}.
        std::vector<float> texelSize;
        std::vector<float> hdr;
    } cases[] = {
        {"stored, gamma", false, kGammaColorSpace, 1, false, 5, {0.25f, 0.5f, 4, 2}, {5, 1, 0, 1}},
        {"resolved", true, kGammaColorSpace, 1, false, 6, {0.25f, 0.5f, 8, 4}, {5, 1, 0, 1}},
        {"linear, linear texture", false, kLinearColorSpace, 1, false, 5, {0.25f, 0.5f, 4, 2}, {34.493244f, 2.2f, 0, 1}},
        {"linear, gamma texture", false, kLinearColorSpace, 0, false, 5, {0.25f, 0.5f, 4, 2}, {5, 1, 0, 1}},
        {"binding blocked", false, kGammaColorSpace, 0, true, 0, {1, 1, 1, 1}, {1, 1, 0, 0}},
    };
    const float scale[2] = {2, 3};
    const float offset[2] = {0.5f, 0.25f};
    for (const Case& c : cases)
    {
        gSheetTestColorSpace = c.colorSpace;
        texture.storedColorSpace = c.storedColorSpace;
        texture.bindingBlocked = c.blocked;
        ShaderPropertySheet sheet(kMemShader);
        const TexturePropertyName name(Id("_MainTex"));
        if (c.resolved)
            sheet.SetTextureWithScaleOffsetResolved(name, &texture, scale, offset);
        else
            sheet.SetTextureWithScaleOffset(name, &texture, scale, offset);
        ShaderTextureValue value;
        ASSERT_TRUE(sheet.FindTexture(Id("_MainTex"), value)) << c.what;
        EXPECT_EQ(value.textureID.m_ID, c.id) << c.what;
        // A blocked texture is stored as if none had been given: id 0, no dimension and neutral
        // texel size and HDR. The scale and offset are still taken, as the last check shows.
        EXPECT_EQ(value.dimension, c.blocked ? kTexDimNone : kTexDim2D) << c.what;
        EXPECT_EQ(value.extra, c.blocked ? 0 : 3) << c.what;
        EXPECT_EQ(NamedVector(sheet, "_MainTex_TexelSize"), c.texelSize) << c.what;
        EXPECT_EQ(NamedVector(sheet, "_MainTex_HDR"), c.hdr) << c.what;
        EXPECT_EQ(NamedVector(sheet, "_MainTex_ST"), (std::vector<float>{2, 3, 0.5f, 0.25f})) << c.what;
        // SetTexture leaves "_ST" alone.
        sheet.SetTexture(name, nullptr);
        EXPECT_EQ(NamedVector(sheet, "_MainTex_ST"), (std::vector<float>{2, 3, 0.5f, 0.25f})) << c.what;
        EXPECT_EQ(NamedVector(sheet, "_MainTex_TexelSize"), (std::vector<float>{1, 1, 1, 1})) << c.what;
    }
}

// Scale and offset are snapped as two separate pairs, and a pair snaps only if both of its parts
// are within the tolerance. So 1.0000005 becomes 1 beside 1.0 but stays as it is beside 2.0, and
// 1e-7 is kept beside an offset of 0.5.
TEST_F(ShaderPropertyTest, ScaleAndOffsetWithinAMillionthSnapToTheIdentity)
{
    struct Case
    {
        float sx, sy, ox, oy;
        std::vector<float> stored;
    } cases[] = {
        {1.0000005f, 1.0f, 0.0f, 0.0f, {1, 1, 0, 0}},
        {1.0000005f, 2.0f, 0.0f, 0.0f, {1.0000005f, 2, 0, 0}},
        {1.0f, 1.0f, 1e-7f, -1e-7f, {1, 1, 0, 0}},
        {1.0f, 1.0f, 1e-7f, 0.5f, {1, 1, 1e-7f, 0.5f}},
        {0.9999995f, 1.0000009f, 0.0f, 0.0f, {1, 1, 0, 0}},
    };
    ShaderPropertySheet sheet(kMemShader);
    for (const Case& c : cases)
    {
        const float scale[2] = {c.sx, c.sy};
        const float offset[2] = {c.ox, c.oy};
        sheet.SetTextureScaleOffsetByName(TexturePropertyName(Id("_SnapTex")), scale, offset);
        EXPECT_EQ(NamedVector(sheet, "_SnapTex_ST"), c.stored) << c.sx << " " << c.sy << " " << c.ox << " " << c.oy;
    }
}

// A texture's byte offset is fixed once it is added, but its table index moves as other properties
// go in before it. Companion indices relative to the vector range survive this, because new
// vectors are added at its end.
TEST_F(ShaderPropertyTest, CompanionIndicesStayValidWhileOtherPropertiesAreAdded)
{
    ShaderPropertySheet sheet(kMemShader);
    const float vec[4] = {9, 9, 9, 9};
    const int textureOffset = sheet.GetOrAddTextureProperty(TexturePropertyName(Id("_MoveTex")));
    const int textureIndex = sheet.FindPropertyIndex(Id("_MoveTex"), kShaderPropTexture);
    sheet.SetFloat(Id("_MoveF"), 0, 1.0f);
    sheet.SetVector(Id("_MoveV"), vec);
    sheet.SetFloat(Id("_MoveF2"), 0, 1.0f);
    // The texture sits behind all floats and vectors, so the two floats and one vector added since
    // push it back by three places.
    EXPECT_EQ(sheet.FindPropertyIndex(Id("_MoveTex"), kShaderPropTexture), textureIndex + 3);
    EXPECT_EQ(sheet.FindTextureOffset(Id("_MoveTex")), textureOffset);

    // The stored indices lead straight to the right companions: the caller's
    // ids are not needed, and no name is interned again.
    const float scale[2] = {4, 4};
    const float offset[2] = {1, 1};
    // This call finds the texture by its byte offset and the next one by name; both reach the same
    // companion vector.
    sheet.SetTextureScaleOffset(textureOffset, TexturePropertyName(Id("_MoveTex")), 4, 4, 1, 1);
    sheet.SetTextureScaleOffsetByName(TexturePropertyName(Id("_MoveTex")), scale, offset);
    ShaderTextureInfo info;
    info.textureID = TextureID(11);
    info.dimension = kTexDim3D;
    const float texel[4] = {0.5f, 0.5f, 2, 2};
    std::memcpy(info.texelSize, texel, 16);
    sheet.SetTextureFromInfo(TexturePropertyName(Id("_MoveTex")), &info);
    EXPECT_EQ(NamedVector(sheet, "_MoveTex_ST"), (std::vector<float>{4, 4, 1, 1}));
    EXPECT_EQ(NamedVector(sheet, "_MoveTex_TexelSize"), (std::vector<float>{0.5f, 0.5f, 2, 2}));
    EXPECT_EQ(NamedVector(sheet, "_MoveV"), (std::vector<float>{9, 9, 9, 9}));
    ShaderTextureValue value;
    ASSERT_TRUE(sheet.FindTexture(Id("_MoveTex"), value));
    EXPECT_EQ(value.textureID.m_ID, 11u);
    EXPECT_EQ(value.dimension, kTexDim3D);
    // Three companions and _MoveV: none of the writes above added a second copy of a companion.
    EXPECT_EQ(sheet.GetTypeEnd(kShaderPropVector) - sheet.GetTypeBegin(kShaderPropVector), 4);

    // Without an info: no texture, texel size and HDR back to their plain values.
    sheet.SetTextureFromInfo(TexturePropertyName(Id("_MoveTex")), nullptr);
    ASSERT_TRUE(sheet.FindTexture(Id("_MoveTex"), value));
    EXPECT_EQ(value.textureID.m_ID, 0u);
    EXPECT_EQ(NamedVector(sheet, "_MoveTex_TexelSize"), (std::vector<float>{1, 1, 1, 1}));
}

// Setting by bare id stores just the texture record, with all companion indices at -1. Each later
// call then adds the companions that it writes itself.
TEST_F(ShaderPropertyTest, ATextureSetByIdentifierGainsCompanionsOnlyWhenTheyAreWritten)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetTextureID(Id("_ByIdTex"), TextureID(3), kTexDimCUBE, 7);
    ShaderTextureValue value;
    ASSERT_TRUE(sheet.FindTexture(Id("_ByIdTex"), value));
    EXPECT_EQ(SheetTestTextureWords(value), (std::vector<int32_t>{3, kTexDimCUBE, 1, 7, -1, -1, -1, -1}));
    EXPECT_EQ(sheet.GetTypeEnd(kShaderPropVector), sheet.GetTypeBegin(kShaderPropVector));

    // SetTexture: "_TexelSize" and "_HDR" now, "_ST" not yet.
    ShaderTextureSource texture;
    texture.textureID = TextureID(4);
    texture.dimension = kTexDimCUBE;
    texture.dataWidth = 16;
    texture.dataHeight = 16;
    texture.texelSizeX = 1.0f / 16;
    texture.texelSizeY = 1.0f / 16;
    texture.usageMode = 4;
    sheet.SetTexture(TexturePropertyName(Id("_ByIdTex")), &texture);
    EXPECT_EQ(sheet.FindPropertyIndex(Id("_ByIdTex_ST"), kShaderPropVector), -1);
    EXPECT_EQ(NamedVector(sheet, "_ByIdTex_TexelSize"), (std::vector<float>{1.0f / 16, 1.0f / 16, 16, 16}));
    EXPECT_EQ(NamedVector(sheet, "_ByIdTex_HDR"), (std::vector<float>{2, 1, -1, 0}));
    const float scale[2] = {1, 1};
    const float offset[2] = {0, 0};
    sheet.SetTextureScaleOffsetByName(TexturePropertyName(Id("_ByIdTex")), scale, offset);
    EXPECT_EQ(NamedVector(sheet, "_ByIdTex_ST"), (std::vector<float>{1, 1, 0, 0}));
    ASSERT_TRUE(sheet.FindTexture(Id("_ByIdTex"), value));
    // The indices follow the order of creation: texel size and HDR came with SetTexture, and scale
    // and offset only afterwards. A texture set by name from the start has them in the order 1, 2,
    // 3 after one earlier vector, so code must use the stored indices and not assume an order.
    EXPECT_EQ(value.scaleOffsetIndex, 2);
    EXPECT_EQ(value.texelSizeIndex, 0);
    EXPECT_EQ(value.hdrIndex, 1);

    // SetTextureByID assigns without the binding check.
    texture.bindingBlocked = true;
    sheet.SetTextureByID(Id("_ByIdTex"), &texture);
    ASSERT_TRUE(sheet.FindTexture(Id("_ByIdTex"), value));
    // The same blocked texture would be stored as id 0 by SetTexture, which does check.
    EXPECT_EQ(value.textureID.m_ID, 4u);

    // A 2D texture by identifier, then none.
    sheet.SetTexture2DID(TexturePropertyName(Id("_Tex2D")), TextureID(8), 32, 16, 1.0f / 32, 1.0f / 16);
    ASSERT_TRUE(sheet.FindTexture(Id("_Tex2D"), value));
    EXPECT_EQ(value.textureID.m_ID, 8u);
    EXPECT_EQ(value.dimension, kTexDim2D);
    EXPECT_EQ(NamedVector(sheet, "_Tex2D_TexelSize"), (std::vector<float>{1.0f / 32, 1.0f / 16, 32, 16}));
    // A default TextureID means no texture, so the width, height and texel sizes passed along are
    // ignored in favour of neutral values.
    sheet.SetTexture2DID(TexturePropertyName(Id("_Tex2D")), TextureID(), 32, 16, 1.0f / 32, 1.0f / 16);
    ASSERT_TRUE(sheet.FindTexture(Id("_Tex2D"), value));
    EXPECT_EQ(value.textureID.m_ID, 0u);
    EXPECT_EQ(value.dimension, kTexDimNone);
    EXPECT_EQ(NamedVector(sheet, "_Tex2D_TexelSize"), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(NamedVector(sheet, "_Tex2D_HDR"), (std::vector<float>{1, 1, 0, 0}));
}

// The expected dimension comes from the property's declaration. A texture of another dimension
// logs an error, but the assignment still goes through.
TEST_F(ShaderPropertyTest, DimensionMismatchesAreReportedAndStoredAllTheSame)
{
    ShaderPropertySheet sheet(kMemShader);
    ShaderTexturePropertyDefault cubeDefault;
    cubeDefault.dimension = kTexDimCUBE;
    cubeDefault.defaultTextureName = "_SheetDefaultTex";
    const int offset = sheet.AddTextureProperty(TexturePropertyName(Id("_CubeTex")), &cubeDefault);
    ASSERT_GE(offset, 0);
    ShaderTextureValue value;
    ASSERT_TRUE(sheet.FindTexture(Id("_CubeTex"), value));
    EXPECT_EQ(value.expectedDimension, kTexDimCUBE);
    // The default texture is kept as a name id; adding the property does not resolve it, so the
    // texture id remains 0.
    EXPECT_EQ(value.defaultNameId, Id("_SheetDefaultTex"));
    EXPECT_EQ(value.textureID.m_ID, 0u);

    LogCapture log;
    sheet.SetTextureID(Id("_CubeTex"), TextureID(9), kTexDim2D);
    EXPECT_EQ(log.Count(LogType_Error, "Error assigning 2D texture to cubemap texture property '_CubeTex': Dimensions "
                                       "must match"),
              1u);
    ASSERT_TRUE(sheet.FindTexture(Id("_CubeTex"), value));
    EXPECT_EQ(value.textureID.m_ID, 9u);
    EXPECT_EQ(value.dimension, kTexDim2D);
    // No texture and matching dimensions are quiet.
    log.Clear();
    sheet.SetTexture(TexturePropertyName(Id("_CubeTex")), nullptr);
    sheet.SetTextureID(Id("_CubeTex"), TextureID(9), kTexDimCUBE);
    EXPECT_EQ(log.Count(), 0u);
}

// Companion indices mean something in their own sheet alone, so a copy cannot take them over. The
// copied record starts with -1 and finds its vectors by name at the next companion write.
TEST_F(ShaderPropertyTest, TextureReferencesAreClearedAndCopiedBetweenSheets)
{
    ShaderPropertySheet source(kMemShader);
    ShaderTextureSource texture;
    texture.textureID = TextureID(21);
    texture.dimension = kTexDim2D;
    texture.dataWidth = 2;
    texture.dataHeight = 2;
    texture.texelSizeX = 0.5f;
    texture.texelSizeY = 0.5f;
    const float scale[2] = {3, 3};
    const float offset[2] = {0, 0};
    source.SetTextureWithScaleOffset(TexturePropertyName(Id("_CopyTex")), &texture, scale, offset);
    source.SetTextureID(Id("_OtherTex"), TextureID(21), kTexDim2D);
    source.SetTextureID(Id("_KeptTex"), TextureID(22), kTexDim2D);

    // Into a sheet whose vectors lie elsewhere: values and flags copied, the
    // companion indices rebuilt for this sheet.
    ShaderPropertySheet target(kMemShader);
    const float vec[4] = {5, 5, 5, 5};
    target.SetVector(Id("_TargetV1"), vec);
    target.SetVector(Id("_TargetV2"), vec);
    target.CopyTextureFrom(TexturePropertyName(Id("_CopyTex")), source);
    target.CopyTextureFrom(TexturePropertyName(Id("_AbsentTex")), source);
    // Copying a texture that the source lacks leaves the target without it, rather than adding an
    // empty property.
    EXPECT_EQ(target.FindTextureOffset(Id("_AbsentTex")), -1);
    ShaderTextureValue value;
    ASSERT_TRUE(target.FindTexture(Id("_CopyTex"), value));
    EXPECT_EQ(value.textureID.m_ID, 21u);
    EXPECT_EQ(value.scaleOffsetIndex, -1);
    EXPECT_EQ(NamedVector(target, "_CopyTex_ST"), (std::vector<float>{3, 3, 0, 0}));
    EXPECT_EQ(NamedVector(target, "_CopyTex_TexelSize"), (std::vector<float>{0.5f, 0.5f, 2, 2}));
    EXPECT_TRUE(target.IsCompanion(target.FindPropertyIndex(Id("_CopyTex_HDR"), kShaderPropVector)));
    // The next companion write finds the copied vector again.
    const int vectors = target.GetTypeEnd(kShaderPropVector) - target.GetTypeBegin(kShaderPropVector);
    target.SetTextureScaleOffsetByName(TexturePropertyName(Id("_CopyTex")), scale, scale);
    // The same number of vectors before and after shows that the write reused the copied
    // _CopyTex_ST and did not add another one under that name.
    EXPECT_EQ(target.GetTypeEnd(kShaderPropVector) - target.GetTypeBegin(kShaderPropVector), vectors);
    EXPECT_EQ(NamedVector(target, "_CopyTex_ST"), (std::vector<float>{3, 3, 3, 3}));
    ASSERT_TRUE(target.FindTexture(Id("_CopyTex"), value));
    // The two target vectors hold indices 0 and 1, so the copied scale and offset vector is at 2,
    // and the record now remembers it.
    EXPECT_EQ(value.scaleOffsetIndex, 2);

    // A destroyed texture leaves no property holding its identifier.
    source.ClearTextureReferences(TextureID(21));
    ASSERT_TRUE(source.FindTexture(Id("_CopyTex"), value));
    EXPECT_EQ(value.textureID.m_ID, 0u);
    ASSERT_TRUE(source.FindTexture(Id("_OtherTex"), value));
    EXPECT_EQ(value.textureID.m_ID, 0u);
    ASSERT_TRUE(source.FindTexture(Id("_KeptTex"), value));
    EXPECT_EQ(value.textureID.m_ID, 22u);

    // The whole record by value.
    ShaderTextureValue record = {TextureID(30), kTexDim3D, kTexDim3D, 1, -1, -1, -1, -1};
    source.SetTextureValue(TexturePropertyName(Id("_KeptTex")), record);
    ASSERT_TRUE(source.FindTexture(Id("_KeptTex"), value));
    // Comparing all eight words also covers the companion indices, which must arrive as the -1
    // values given.
    EXPECT_EQ(SheetTestTextureWords(value), SheetTestTextureWords(record));
}
