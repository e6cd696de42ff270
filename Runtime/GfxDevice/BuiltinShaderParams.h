// The fixed vocabulary of engine-provided shader parameters. Every built-in
// name has a small id per kind (vector, matrix, texture, per-instance matrix),
// so that the device keeps their values in plain arrays indexed by id and the
// property-name interning can recognise a name as built-in.
#pragma once

#include <cstdint>

// Counts of each kind; the ids are 0 to count - 1.
enum
{
    kBuiltinShaderVectorCount = 114,
    kBuiltinShaderMatrixCount = 22,
    kBuiltinShaderTextureCount = 23,
    kBuiltinShaderInstanceMatrixCount = 6
};

// Tags that the property-name interning puts on built-in ids.
enum : uint32_t
{
    kBuiltinShaderVectorTag = 0x40000000u,
    kBuiltinShaderMatrixTag = 0x80000000u,
    kBuiltinShaderTextureTag = 0xC0000000u
};

// The vector ids the device itself writes; the full list is the name table.
enum BuiltinShaderVectorParam
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecWorldSpaceCameraPos = 36,
    kShaderVecProjectionParams = 38,
    kShaderVecScreenParams = 39,
    kShaderVecZBufferParams = 40,
    kShaderVecOrthoParams = 41,
    kShaderVecTime = 73,
    kShaderVecBillboardNormal = 105,
    kShaderVecBillboardTangent = 106,
    kShaderVecBillboardCameraParams = 107,
    kShaderVecStereoEyeIndex = 111
};

enum BuiltinShaderMatrixParam
{
    kShaderMatProj = 0,
    kShaderMatView = 1,
    kShaderMatInvView = 2,
    kShaderMatViewProj = 3,
    kShaderMatWorldToCamera = 4,
    kShaderMatCameraToWorld = 5,
    kShaderMatWorldToShadow0 = 6,
    kShaderMatProjector = 11,
    kShaderMatProjectorDistance = 12,
    kShaderMatProjectorClip = 13,
    kShaderMatCameraProjection = 16,
    kShaderMatCameraInvProjection = 17
};

enum BuiltinShaderInstanceMatrixParam
{
    kShaderInstanceMatM = 0,
    kShaderInstanceMatInvM = 1,
    kShaderInstanceMatV = 2,
    kShaderInstanceMatInvV = 3,
    kShaderInstanceMatP = 4,
    kShaderInstanceMatVP = 5
};

// The four name tables, each sorted by name with byte-wise comparison and
// holding the aliases and array names beside the plain names. Built once by
// Initialize (under label kMemShader) and freed by Cleanup; both run on the
// main thread at engine start-up and shutdown. The lookups are read-only and
// safe from any thread between the two.
class BuiltinShaderParamNames
{
public:
    // Builds the tables; nothing when they exist.
    static void Initialize();
    static void Cleanup();
    static bool IsInitialized();

    // Lookups by exact name. On success the id is written and true returned;
    // otherwise (also for a null name or before Initialize) id is left
    // untouched. An array name ("dorod_LightColor") gives the array's first id.
    static bool FindVector(const char* name, int& id);
    static bool FindMatrix(const char* name, int& id);
    static bool FindTexture(const char* name, int& id);
    static bool FindInstanceMatrix(const char* name, int& id);

    // 1 for an id inside no array or past an array's first element; the
    // array's length for the first id of an array; 0 for an id outside the
    // table. Valid without Initialize.
    static int GetVectorArraySize(int id);
    static int GetMatrixArraySize(int id);

    // The plain name of an id, or "<noninit>" for an id outside the table.
    static const char* GetVectorName(int id);
    static const char* GetMatrixName(int id);
    static const char* GetTextureName(int id);
    static const char* GetInstanceMatrixName(int id);
};
