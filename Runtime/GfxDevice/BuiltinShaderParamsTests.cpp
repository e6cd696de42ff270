/*
 * Checks that the name tables, the name-by-id lists and the array sizes of the built-in shader
 * parameters agree with one another. Tests of the fixture start with the tables built, while the
 * lifetime test at the end drops and rebuilds them itself. The tables are shared static state, so
 * each test sets up what it needs and relies on no order. Lookups by kind run through Find, which
 * lets one list of cases cover the four tables.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// There is no TearDown: the tables stay built between tests, and Initialize does nothing when they
// exist.
class BuiltinShaderParamsTest : public ::testing::Test
{
protected:
    void SetUp() override { BuiltinShaderParamNames::Initialize(); }
};

// Says which table a case is looked up in, as one name can stand in two tables with different ids.
enum Kind
{
    kVector,
    kMatrix,
    kTexture,
    kInstanceMatrix
};

bool Find(Kind kind, const char* name, int& id)
{
    switch (kind)
    {
    case kVector: return BuiltinShaderParamNames::FindVector(name, id);
    case kMatrix: return BuiltinShaderParamNames::FindMatrix(name, id);
    case kTexture: return BuiltinShaderParamNames::FindTexture(name, id);
    case kInstanceMatrix: return BuiltinShaderParamNames::FindInstanceMatrix(name, id);
    }
    return false;
}

TEST_F(BuiltinShaderParamsTest, NamesAliasesAndArraysResolveToTheirIds)
{
    struct Case
    {
        Kind kind;
        const char* name;
        int id;
    };
    // An array name gives the first id and a numbered name adds its number to it: _ShadowOffsets
    // is 47 and _ShadowOffsets3 is 47 + 3 = 50. Aliases share the id of the plain name, so
    // glstate_light2_position is 8 + 2 = 10. glstate_matrix_projection is 0 as a matrix but 4 as
    // an instance matrix, because the tables are separate.
    const Case cases[] = {
        {kVector, "dorod_LightColor0", 0},
        {kVector, "dorod_LightColor3", 3},
        {kVector, "dorod_LightColor", 0},
        {kVector, "glstate_light3_diffuse", 3},
        {kVector, "glstate_light2_position", 10},
        {kVector, "glstate_light1_attenuation", 25},
        {kVector, "glstate_light0_spotDirection", 16},
        {kVector, "_ProjectionParams", 38},
        {kVector, "_ShadowOffsets", 47},
        {kVector, "_ShadowOffsets3", 50},
        {kVector, "dorod_ShadowSplitSpheres", 55},
        {kVector, "dorod_CameraWorldClipPlanes", 87},
        {kVector, "dorod_CameraWorldClipPlanes5", 92},
        {kVector, "_Time", 73},
        {kVector, "dorod_StereoEyeIndex", 111},
        {kVector, "dorod_MotionVectorsParams", 113},
        {kMatrix, "glstate_matrix_projection", 0},
        {kMatrix, "dorod_MatrixVP", 3},
        {kMatrix, "dorod_WorldToShadow", 6},
        {kMatrix, "dorod_WorldToShadow2", 8},
        {kMatrix, "_World2Shadow", 6},
        {kMatrix, "_World2Shadow3", 9},
        {kMatrix, "dorod_World2Shadow1", 7},
        {kMatrix, "_WorldToCamera", 4},
        {kMatrix, "_CameraToWorld", 5},
        {kMatrix, "_GUIClipTextureMatrix", 14},
        {kMatrix, "_LightMatrix0", 15},
        {kMatrix, "_Projector", 11},
        {kMatrix, "_ProjectorDistance", 12},
        {kMatrix, "_ProjectorClip", 13},
        {kMatrix, "dorod_MatrixNonJitteredVP", 21},
        {kTexture, "white", 0},
        {kTexture, "grey", 4},
        {kTexture, "blackCube", 8},
        {kTexture, "dorod_ProbeVolumeSH", 22},
        {kInstanceMatrix, "dorod_ObjectToWorld", 0},
        {kInstanceMatrix, "_Object2World", 0},
        {kInstanceMatrix, "_World2Object", 1},
        {kInstanceMatrix, "glstate_matrix_projection", 4},
        {kInstanceMatrix, "dorod_MatrixVP", 5},
    };
    for (const Case& c : cases)
    {
        // -1 is no valid id, so a lookup that returned true without writing the id would still
        // fail the comparison.
        int id = -1;
        EXPECT_TRUE(Find(c.kind, c.name, id)) << c.name;
        EXPECT_EQ(c.id, id) << c.name;
    }
}

TEST_F(BuiltinShaderParamsTest, MissesLeaveTheIdUntouched)
{
    struct Case
    {
        Kind kind;
        const char* name;
    };
    // A prefix such as whit must not match white, and a name that belongs to another kind must not
    // be found, since each lookup has its own table.
    const Case cases[] = {
        {kVector, "dorod_Light"},          // between two entries
        {kVector, "dorod_LightColor8"},    // past the array
        {kVector, "Dorod_LightColor0"},    // byte-wise, case counts
        {kVector, ""},
        {kVector, "~"},                    // after every entry
        {kVector, nullptr},
        {kVector, "dorod_MatrixV"},        // a matrix name
        {kMatrix, "_World2Shadow4"},
        {kMatrix, "dorod_LightColor0"},
        {kTexture, "whit"},
        {kTexture, "_Object2World"},
        {kInstanceMatrix, "dorod_MatrixInvVP"},
    };
    for (const Case& c : cases)
    {
        // 12345 lies beyond every table, so a write of any valid id would show.
        int id = 12345;
        // Streaming a null char pointer is undefined, so the null case prints a text instead.
        EXPECT_FALSE(Find(c.kind, c.name, id)) << (c.name ? c.name : "(null)");
        EXPECT_EQ(12345, id);
    }
}

TEST_F(BuiltinShaderParamsTest, EveryPlainNameFindsItsOwnId)
{
    // The name-by-id lists and the sorted tables must agree for every id: a
    // bad sort or a shifted list breaks one of these.
    for (int id = 0; id < kBuiltinShaderVectorCount; ++id)
    {
        int found = -1;
        EXPECT_TRUE(BuiltinShaderParamNames::FindVector(BuiltinShaderParamNames::GetVectorName(id), found));
        EXPECT_EQ(id, found);
    }
    for (int id = 0; id < kBuiltinShaderMatrixCount; ++id)
    {
        int found = -1;
        EXPECT_TRUE(BuiltinShaderParamNames::FindMatrix(BuiltinShaderParamNames::GetMatrixName(id), found));
        EXPECT_EQ(id, found);
    }
    for (int id = 0; id < kBuiltinShaderTextureCount; ++id)
    {
        int found = -1;
        EXPECT_TRUE(BuiltinShaderParamNames::FindTexture(BuiltinShaderParamNames::GetTextureName(id), found));
        EXPECT_EQ(id, found);
    }
    for (int id = 0; id < kBuiltinShaderInstanceMatrixCount; ++id)
    {
        int found = -1;
        EXPECT_TRUE(
            BuiltinShaderParamNames::FindInstanceMatrix(BuiltinShaderParamNames::GetInstanceMatrixName(id), found));
        EXPECT_EQ(id, found);
    }
}

TEST_F(BuiltinShaderParamsTest, NamesByIdAndNoninit)
{
    EXPECT_STREQ("dorod_LightColor0", BuiltinShaderParamNames::GetVectorName(0));
    EXPECT_STREQ("_ZBufferParams", BuiltinShaderParamNames::GetVectorName(40));
    EXPECT_STREQ("dorod_MotionVectorsParams", BuiltinShaderParamNames::GetVectorName(113));
    // The ids run from 0 to count - 1, so 114 is the first one past the vectors, as 22, 23 and 6
    // are for the other kinds.
    EXPECT_STREQ("<noninit>", BuiltinShaderParamNames::GetVectorName(114));
    EXPECT_STREQ("<noninit>", BuiltinShaderParamNames::GetVectorName(-1));
    EXPECT_STREQ("dorod_MatrixNonJitteredVP", BuiltinShaderParamNames::GetMatrixName(21));
    EXPECT_STREQ("<noninit>", BuiltinShaderParamNames::GetMatrixName(22));
    EXPECT_STREQ("dorod_ProbeVolumeSH", BuiltinShaderParamNames::GetTextureName(22));
    EXPECT_STREQ("<noninit>", BuiltinShaderParamNames::GetTextureName(23));
    EXPECT_STREQ("<noninit>", BuiltinShaderParamNames::GetInstanceMatrixName(6));
}

TEST_F(BuiltinShaderParamsTest, ArraySizes)
{
    struct Case
    {
        int id;
        int size;
    };
    // An array reports its length at its first id only: _ShadowOffsets covers 47 to 50, so 47
    // gives 4 and 48 gives 1. Id 32 is the first one after the four light arrays of 8.
    const Case vectorCases[] = {{0, 8},  {3, 1},  {8, 8},  {16, 8},  {24, 8}, {32, 1}, {47, 4},
                                {48, 1}, {55, 4}, {87, 6}, {113, 1}, {114, 0}, {-1, 0}};
    for (const Case& c : vectorCases)
        EXPECT_EQ(c.size, BuiltinShaderParamNames::GetVectorArraySize(c.id)) << c.id;
    const Case matrixCases[] = {{0, 1}, {6, 4}, {7, 1}, {21, 1}, {22, 0}};
    for (const Case& c : matrixCases)
        EXPECT_EQ(c.size, BuiltinShaderParamNames::GetMatrixArraySize(c.id)) << c.id;
}

// Uses plain TEST rather than the fixture, whose SetUp would build the tables before the body
// runs.
TEST(BuiltinShaderParamsLifetime, LookupsFailWithoutTablesAndInitializeIsIdempotent)
{
    BuiltinShaderParamNames::Cleanup();
    // The second call finds no tables and must do nothing.
    BuiltinShaderParamNames::Cleanup();
    EXPECT_FALSE(BuiltinShaderParamNames::IsInitialized());
    int id = 7;
    // _Time is a real entry, so the miss comes from the absent tables.
    EXPECT_FALSE(BuiltinShaderParamNames::FindVector("_Time", id));
    EXPECT_EQ(7, id);
    // Name and size queries need no tables.
    EXPECT_STREQ("_Time", BuiltinShaderParamNames::GetVectorName(73));
    EXPECT_EQ(8, BuiltinShaderParamNames::GetVectorArraySize(0));

    BuiltinShaderParamNames::Initialize();
    // A repeated call must leave the existing tables usable for the lookup that follows.
    BuiltinShaderParamNames::Initialize();
    EXPECT_TRUE(BuiltinShaderParamNames::FindVector("_Time", id));
    EXPECT_EQ(73, id);
}
} // namespace
