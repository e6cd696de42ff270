// The constant buffers that the engine fills itself (stereo globals, eye
// indices, per-draw instancing information), recognised by their interned
// names. Each id is -1 until InitializeBuiltinConstantBufferNames runs.
#pragma once

#include <cstdint>

struct BuiltinConstantBufferNames
{
    int32_t stereoGlobals = -1;             // "DorodStereoGlobals"
    int32_t stereoGlobalsLeftRight = -1;    // "DorodStereoGlobals_LeftRight"
    int32_t stereoEyeIndex = -1;            // "DorodStereoEyeIndex"
    int32_t eyeIndexLeft = -1;              // "DorodEyeIndex_Left"
    int32_t eyeIndexRight = -1;             // "DorodEyeIndex_Right"
    int32_t stereoEyeIndices = -1;          // "DorodStereoEyeIndices"
    int32_t stereoEyeIndicesLeftRight = -1; // "DorodStereoEyeIndices_LeftRight"
    int32_t drawCallInfo = -1;              // "DorodDrawCallInfo"
};

// The sizes in bytes that the engine writes and shaders must declare.
enum : int32_t
{
    kStereoGlobalsBufferSize = 1088,
    kStereoEyeIndexBufferSize = 16,
    kStereoEyeIndicesBufferSize = 32,
    kDrawCallInfoBufferSize = 16
};

const BuiltinConstantBufferNames& GetBuiltinConstantBufferNames();
// Interns the eight names (the engine's graphics start-up); again after a
// clean-up of the property names.
void InitializeBuiltinConstantBufferNames();
// Sets every id back to -1 (before the property names are freed).
void CleanupBuiltinConstantBufferNames();
