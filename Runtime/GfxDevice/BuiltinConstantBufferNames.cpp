/*
 * Holds one process-wide set of constant buffer ids, filled by interning each name through
 * ShaderLab_Property and reset by assigning a default-constructed struct. The getter hands out a
 * reference to that same object, so a reference taken earlier sees later initialisation and
 * clean-up.
 */
#include "Runtime/GfxDevice/BuiltinConstantBufferNames.h"

#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
BuiltinConstantBufferNames gBuiltinConstantBufferNames;
}

const BuiltinConstantBufferNames& GetBuiltinConstantBufferNames() { return gBuiltinConstantBufferNames; }

void InitializeBuiltinConstantBufferNames()
{
    // Each string has to match the buffer name a shader declares, as the id is found by name
    // alone.
    BuiltinConstantBufferNames& names = gBuiltinConstantBufferNames;
    names.stereoGlobals = ShaderLab_Property("DorodStereoGlobals").index;
    names.stereoGlobalsLeftRight = ShaderLab_Property("DorodStereoGlobals_LeftRight").index;
    names.stereoEyeIndex = ShaderLab_Property("DorodStereoEyeIndex").index;
    names.eyeIndexLeft = ShaderLab_Property("DorodEyeIndex_Left").index;
    names.eyeIndexRight = ShaderLab_Property("DorodEyeIndex_Right").index;
    names.stereoEyeIndices = ShaderLab_Property("DorodStereoEyeIndices").index;
    names.stereoEyeIndicesLeftRight = ShaderLab_Property("DorodStereoEyeIndices_LeftRight").index;
    names.drawCallInfo = ShaderLab_Property("DorodDrawCallInfo").index;
}

void CleanupBuiltinConstantBufferNames() { gBuiltinConstantBufferNames = BuiltinConstantBufferNames(); }
