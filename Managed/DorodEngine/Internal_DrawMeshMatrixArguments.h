// DorodEngine.Internal_DrawMeshMatrixArguments: what Graphics.DrawMesh hands
// the engine in one record of 88 bytes, laid out as the native reads it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Matrix4x4.h"

#include <cstddef>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Internal_DrawMeshMatrixArguments, kCoreModuleAssembly, "DorodEngine", vo::kClassSealed,
    FIELD(Public, int32_t, layer),
    FIELD(Public, int32_t, submeshIndex),
    FIELD(Public, Matrix4x4_v, matrix),
    // The shadow-casting mode (the bool forms of DrawMesh pass 1 or 0).
    FIELD(Public, int32_t, castShadows),
    FIELD(Public, int32_t, receiveShadows),
    FIELD(Public, int32_t, reflectionProbeAnchorInstanceID),
    FIELD(Public, bool, useLightProbes));

static_assert(sizeof(Internal_DrawMeshMatrixArguments_v) == 88, "the engine reads 88 bytes");
static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, submeshIndex) == 4);
static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, matrix) == 8);
static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, castShadows) == 72);
static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, receiveShadows) == 76);
static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, reflectionProbeAnchorInstanceID) == 80);
static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, useLightProbes) == 84);
} // namespace DorodEngine
