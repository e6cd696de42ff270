/*
 * Maps built-in shader parameter names to small integer ids and back, separately for vectors,
 * matrices, textures and instance matrices. An id is a position in one of the constant name
 * arrays, so id-to-name and array-size queries read constant data and work at any time. Name-to-id
 * lookups need Initialize first: it merges plain names, aliases and array names into sorted tables
 * that the Find functions search by bisection. Until then, and again after Cleanup, those lookups
 * return false.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Plain names by id. The tables below add aliases and array names to these.
const char* const kVectorNames[] = {
    "dorod_LightColor0", "dorod_LightColor1", "dorod_LightColor2", "dorod_LightColor3",
    "dorod_LightColor4", "dorod_LightColor5", "dorod_LightColor6", "dorod_LightColor7",
    "dorod_LightPosition0", "dorod_LightPosition1", "dorod_LightPosition2", "dorod_LightPosition3",
    "dorod_LightPosition4", "dorod_LightPosition5", "dorod_LightPosition6", "dorod_LightPosition7",
    "dorod_SpotDirection0", "dorod_SpotDirection1", "dorod_SpotDirection2", "dorod_SpotDirection3",
    "dorod_SpotDirection4", "dorod_SpotDirection5", "dorod_SpotDirection6", "dorod_SpotDirection7",
    "dorod_LightAtten0", "dorod_LightAtten1", "dorod_LightAtten2", "dorod_LightAtten3",
    "dorod_LightAtten4", "dorod_LightAtten5", "dorod_LightAtten6", "dorod_LightAtten7",
    "dorod_VertexLightParams", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
    "_WorldSpaceCameraPos", "dorod_WorldTransformParams", "_ProjectionParams", "_ScreenParams",
    "_ZBufferParams", "dorod_OrthoParams", "_LightPositionRange", "dorod_Ambient",
    "dorod_LightmapFade", "dorod_OcclusionMaskSelector", "dorod_ProbesOcclusion", "_ShadowOffsets0",
    "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3", "_LightShadowData",
    "dorod_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar", "dorod_ShadowSplitSpheres0",
    "dorod_ShadowSplitSpheres1", "dorod_ShadowSplitSpheres2", "dorod_ShadowSplitSpheres3", "dorod_ShadowSplitSqRadii",
    "dorod_ShadowCascadeScales", "dorod_ShadowFadeCenterAndType", "dorod_ShadowColor", "dorod_LODFade",
    "dorod_LightmapST", "dorod_DynamicLightmapST", "dorod_SHAr", "dorod_SHAg",
    "dorod_SHAb", "dorod_SHBr", "dorod_SHBg", "dorod_SHBb",
    "dorod_SHC", "_Time", "_SinTime", "_CosTime",
    "_PiTime", "dorod_DeltaTime", "dorod_4LightPosX0", "dorod_4LightPosY0",
    "dorod_4LightPosZ0", "dorod_4LightAtten0", "dorod_FogStart", "dorod_FogEnd",
    "dorod_FogDensity", "dorod_FogColor", "dorod_FogParams", "dorod_CameraWorldClipPlanes0",
    "dorod_CameraWorldClipPlanes1", "dorod_CameraWorldClipPlanes2", "dorod_CameraWorldClipPlanes3", "dorod_CameraWorldClipPlanes4",
    "dorod_CameraWorldClipPlanes5", "dorod_AmbientSky", "dorod_AmbientEquator", "dorod_AmbientGround",
    "dorod_IndirectSpecColor", "dorod_SpecCube0_HDR", "dorod_SpecCube0_BoxMax", "dorod_SpecCube0_BoxMin",
    "dorod_SpecCube0_ProbePosition", "dorod_SpecCube1_HDR", "dorod_SpecCube1_BoxMax", "dorod_SpecCube1_BoxMin",
    "dorod_SpecCube1_ProbePosition", "dorod_BillboardNormal", "dorod_BillboardTangent", "dorod_BillboardCameraParams",
    "dorod_ProbeVolumeMin", "dorod_ProbeVolumeSizeInv", "dorod_ProbeVolumeParams", "dorod_StereoEyeIndex",
    "dorod_LightIndicesOffsetAndCount", "dorod_MotionVectorsParams",
};
// A name's position is its id. The alias and array tables below refer to these positions by
// number, so inserting or reordering names here means renumbering them too.
const char* const kMatrixNames[] = {
    "glstate_matrix_projection", "dorod_MatrixV", "dorod_MatrixInvV", "dorod_MatrixVP",
    "dorod_WorldToCamera", "dorod_CameraToWorld", "dorod_WorldToShadow0", "dorod_WorldToShadow1",
    "dorod_WorldToShadow2", "dorod_WorldToShadow3", "dorod_LightmapMatrix", "dorod_Projector",
    "dorod_ProjectorDistance", "dorod_ProjectorClip", "dorod_GUIClipTextureMatrix", "dorod_WorldToLight",
    "dorod_CameraProjection", "dorod_CameraInvProjection", "dorod_ProbeVolumeWorldToObject", "dorod_MatrixPreviousM",
    "dorod_MatrixPreviousVP", "dorod_MatrixNonJitteredVP",
};
// Alternative spellings have ids of their own here instead of aliases: "gray" is 3 and "grey" is
// 4.
const char* const kTextureNames[] = {
    "white", "black", "red", "gray",
    "grey", "grayscaleRamp", "greyscaleRamp", "bump",
    "blackCube", "lightmap", "dorod_Lightmap", "dorod_LightmapInd",
    "dorod_ShadowMask", "dorod_DynamicLightmap", "dorod_DynamicDirectionality", "dorod_DynamicNormal",
    "_DitherMaskLOD", "_DitherMaskLOD2D", "dorod_RandomRotation16", "dorod_NHxRoughness",
    "dorod_SpecCube0", "dorod_SpecCube1", "dorod_ProbeVolumeSH",
};
// A separate id space that repeats some matrix names: "dorod_MatrixV" is 2 here but 1 in
// kMatrixNames. An id is meaningful only together with the kind it was looked up as.
const char* const kInstanceMatrixNames[] = {
    "dorod_ObjectToWorld", "dorod_WorldToObject", "dorod_MatrixV", "dorod_MatrixInvV", "glstate_matrix_projection",
    "dorod_MatrixVP",
};

// The asserts tie each array's length to the count that bounds the id checks below. They do not
// catch a changed order.
static_assert(sizeof(kVectorNames) / sizeof(kVectorNames[0]) == kBuiltinShaderVectorCount, "vector names");
static_assert(sizeof(kMatrixNames) / sizeof(kMatrixNames[0]) == kBuiltinShaderMatrixCount, "matrix names");
static_assert(sizeof(kTextureNames) / sizeof(kTextureNames[0]) == kBuiltinShaderTextureCount, "texture names");
static_assert(sizeof(kInstanceMatrixNames) / sizeof(kInstanceMatrixNames[0]) == kBuiltinShaderInstanceMatrixCount,
              "instance matrix names");

// The name is a borrowed pointer to a string literal; nothing here copies or frees it.
struct NameAndId
{
    const char* name;
    int id;
};

// Further names for ids of kVectorNames. "glstate_light0_position" finds 8, and GetVectorName(8)
// gives back "dorod_LightPosition0", not the alias.
const NameAndId kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},       {"glstate_light1_diffuse", 1},       {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},       {"glstate_light0_position", 8},      {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},     {"glstate_light3_position", 11},     {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},  {"glstate_light2_attenuation", 26},  {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19},
};

// The names without a digit share the id of element 0: "_World2Shadow" and "_World2Shadow0" both
// find 6, which is "dorod_WorldToShadow0".
const NameAndId kMatrixAliases[] = {
    {"_World2Shadow", 6},        {"_World2Shadow0", 6},       {"_World2Shadow1", 7},
    {"_World2Shadow2", 8},       {"_World2Shadow3", 9},       {"dorod_World2Shadow", 6},
    {"dorod_World2Shadow0", 6},  {"dorod_World2Shadow1", 7},  {"dorod_World2Shadow2", 8},
    {"dorod_World2Shadow3", 9},  {"_WorldToCamera", 4},       {"_CameraToWorld", 5},
    {"_GUIClipTextureMatrix", 14}, {"_LightMatrix0", 15},     {"_Projector", 11},
    {"_ProjectorDistance", 12},  {"_ProjectorClip", 13},
};

// These ids index kInstanceMatrixNames, not kMatrixNames.
const NameAndId kInstanceMatrixAliases[] = {
    {"_Object2World", 0},
    {"_World2Object", 1},
};

// An array is known by its bare name, which stands for the id of its first element; the other
// elements follow at consecutive ids.
struct ArrayEntry
{
    const char* name;
    int length;
    int firstId;
};

// Each firstId must be the position of element 0 in kVectorNames, with length names in a row from
// there: "_ShadowOffsets" covers ids 47 to 50.
constexpr ArrayEntry kVectorArrays[] = {
    {"dorod_LightColor", 8, 0},       {"dorod_LightPosition", 8, 8},           {"dorod_SpotDirection", 8, 16},
    {"dorod_LightAtten", 8, 24},      {"_ShadowOffsets", 4, 47},               {"dorod_ShadowSplitSpheres", 4, 55},
    {"dorod_CameraWorldClipPlanes", 6, 87},
};

constexpr ArrayEntry kMatrixArrays[] = {
    {"dorod_WorldToShadow", 4, 6},
};

// Array sizes by id, the same for every process: constant data, so that the
// size queries need no initialisation.
template <int Count, size_t ArrayCount>
struct ArraySizes
{
    uint16_t sizes[Count];
    constexpr explicit ArraySizes(const ArrayEntry (&arrays)[ArrayCount]) : sizes{}
    {
        // Every id starts as a single value, so only true arrays need an entry.
        for (int i = 0; i < Count; ++i)
            sizes[i] = 1;
        // Only the first element's id receives the length: for "dorod_LightColor", id 0 gets 8
        // while ids 1 to 7 stay at 1.
        for (size_t a = 0; a < ArrayCount; ++a)
            sizes[arrays[a].firstId] = static_cast<uint16_t>(arrays[a].length);
    }
};

constexpr ArraySizes<kBuiltinShaderVectorCount, sizeof(kVectorArrays) / sizeof(kVectorArrays[0])> kVectorArraySizes(
    kVectorArrays);
constexpr ArraySizes<kBuiltinShaderMatrixCount, sizeof(kMatrixArrays) / sizeof(kMatrixArrays[0])> kMatrixArraySizes(
    kMatrixArrays);

// Orders by bytes, so case matters. Sorting and searching must share this order, or the bisection
// would miss names.
bool NameLess(const NameAndId& a, const NameAndId& b)
{
    return std::strcmp(a.name, b.name) < 0;
}

// A name-to-id table that is filled, sorted once and then searched. Adding after Sort would break
// the order that Find relies on. Names must be unique within a table, since equal names with
// different ids would leave it open which one is found.
class NameTable
{
public:
    NameTable() : m_Entries(kMemShader) {}

    template <size_t N>
    void AddPlainNames(const char* const (&names)[N])
    {
        for (size_t i = 0; i < N; ++i)
            m_Entries.push_back(NameAndId{names[i], static_cast<int>(i)});
    }
    template <size_t N>
    void AddAliases(const NameAndId (&aliases)[N])
    {
        for (size_t i = 0; i < N; ++i)
            m_Entries.push_back(aliases[i]);
    }
    // The length is not kept here; callers get it by passing the found id to the array size query.
    template <size_t N>
    void AddArrays(const ArrayEntry (&arrays)[N])
    {
        for (size_t i = 0; i < N; ++i)
            m_Entries.push_back(NameAndId{arrays[i].name, arrays[i].firstId});
    }
    void Sort() { std::sort(m_Entries.begin(), m_Entries.end(), NameLess); }

    // Leaves id untouched when it returns false, which includes a null name.
    bool Find(const char* name, int& id) const
    {
        if (name == nullptr)
            return false;
        // The key's id is a filler, as NameLess compares names only.
        NameAndId key{name, 0};
        const NameAndId* it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, NameLess);
        // lower_bound gives the first entry not less than the name, which may be a different name
        // or the end, so equality still has to be checked.
        if (it == m_Entries.end() || std::strcmp(it->name, name) != 0)
            return false;
        id = it->id;
        return true;
    }

private:
    dynamic_array<NameAndId> m_Entries;
};

// One table per kind, because the same name may carry a different id in each.
struct NameTables
{
    NameTable vectors;
    NameTable matrices;
    NameTable textures;
    NameTable instanceMatrices;
};

// Null means not initialised; the Find functions and IsInitialized test just this pointer.
NameTables* s_Tables = nullptr;

// Returns a printable placeholder, never null, for an id out of range.
const char* NameById(const char* const* names, int count, int id)
{
    if (id < 0 || id >= count)
        return "<noninit>";
    return names[id];
}
} // namespace

void BuiltinShaderParamNames::Initialize()
{
    // A repeated call keeps the existing tables. There is no call count, so a single Cleanup ends
    // them however often this ran.
    if (s_Tables != nullptr)
        return;
    // The block comes from the memory manager and the object is constructed in place, so Cleanup
    // has to run the destructor by hand and free with the same label.
    void* memory = MemoryAllocate(sizeof(NameTables), alignof(NameTables), kMemShader, 0, __FILE__, __LINE__);
    NameTables* tables = new (memory) NameTables();
    // The order of the additions does not matter, but Sort must come after the last one for each
    // table.
    tables->vectors.AddPlainNames(kVectorNames);
    tables->vectors.AddAliases(kVectorAliases);
    tables->vectors.AddArrays(kVectorArrays);
    tables->vectors.Sort();
    tables->matrices.AddPlainNames(kMatrixNames);
    tables->matrices.AddAliases(kMatrixAliases);
    tables->matrices.AddArrays(kMatrixArrays);
    tables->matrices.Sort();
    tables->textures.AddPlainNames(kTextureNames);
    tables->textures.Sort();
    tables->instanceMatrices.AddPlainNames(kInstanceMatrixNames);
    tables->instanceMatrices.AddAliases(kInstanceMatrixAliases);
    tables->instanceMatrices.Sort();
    // Set last, because a non-null pointer tells the Find functions that the tables are complete
    // and sorted.
    s_Tables = tables;
}

void BuiltinShaderParamNames::Cleanup()
{
    if (s_Tables == nullptr)
        return;
    // The destructor goes first, since it releases the entries the tables own; the block that
    // holds them can only be freed afterwards.
    s_Tables->~NameTables();
    MemoryFree(s_Tables, kMemShader);
    // Lets a second Cleanup do nothing and a later Initialize build the tables anew.
    s_Tables = nullptr;
}

bool BuiltinShaderParamNames::IsInitialized()
{
    return s_Tables != nullptr;
}

// False both for an unknown name and before Initialize; id is not written in either case.
bool BuiltinShaderParamNames::FindVector(const char* name, int& id)
{
    return s_Tables != nullptr && s_Tables->vectors.Find(name, id);
}

bool BuiltinShaderParamNames::FindMatrix(const char* name, int& id)
{
    return s_Tables != nullptr && s_Tables->matrices.Find(name, id);
}

bool BuiltinShaderParamNames::FindTexture(const char* name, int& id)
{
    return s_Tables != nullptr && s_Tables->textures.Find(name, id);
}

bool BuiltinShaderParamNames::FindInstanceMatrix(const char* name, int& id)
{
    return s_Tables != nullptr && s_Tables->instanceMatrices.Find(name, id);
}

// 0 marks an invalid id, 1 a single vector or a later array element, and more the first element of
// an array: 87 gives 6, 88 gives 1.
int BuiltinShaderParamNames::GetVectorArraySize(int id)
{
    if (id < 0 || id >= kBuiltinShaderVectorCount)
        return 0;
    return kVectorArraySizes.sizes[id];
}

// The same rule as for vectors: 6 gives 4, while 7 to 9 give 1 each.
int BuiltinShaderParamNames::GetMatrixArraySize(int id)
{
    if (id < 0 || id >= kBuiltinShaderMatrixCount)
        return 0;
    return kMatrixArraySizes.sizes[id];
}

// Gives the plain name whichever name found the id: "_ShadowOffsets" finds 47, which reads back as
// "_ShadowOffsets0".
const char* BuiltinShaderParamNames::GetVectorName(int id)
{
    return NameById(kVectorNames, kBuiltinShaderVectorCount, id);
}

const char* BuiltinShaderParamNames::GetMatrixName(int id)
{
    return NameById(kMatrixNames, kBuiltinShaderMatrixCount, id);
}

const char* BuiltinShaderParamNames::GetTextureName(int id)
{
    return NameById(kTextureNames, kBuiltinShaderTextureCount, id);
}

// Takes ids from FindInstanceMatrix; an id from FindMatrix would name another matrix or be out of
// range.
const char* BuiltinShaderParamNames::GetInstanceMatrixName(int id)
{
    return NameById(kInstanceMatrixNames, kBuiltinShaderInstanceMatrixCount, id);
}
