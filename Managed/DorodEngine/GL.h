// DorodEngine.GL: immediate-mode drawing and the matrices it draws with.
// Vertices go between Begin (lines 1, line strip 2, triangles 4, triangle
// strip 5, quads 7) and End, with the pass the last Material.SetPass applied.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Matrix4x4.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(GL, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    STATIC_METHOD(Public, void, Vertex3, (float x, float y, float z)),
    STATIC_METHOD(Public, void, TexCoord2, (float x, float y)),
    STATIC_METHOD(Public, void, MultiTexCoord2, (int32_t unit, float x, float y)),
    STATIC_METHOD(Public, void, Begin, (int32_t mode)),
    STATIC_METHOD(Private, void, BeginInternal, (int32_t mode)),
    STATIC_METHOD(Public, void, End, ()),
    STATIC_METHOD(Public, void, PushMatrix, ()),
    STATIC_METHOD(Public, void, PopMatrix, ()),
    STATIC_METHOD(Public, void, LoadIdentity, ()),
    // 0 to 1 in x and y, near -1, far 100.
    STATIC_METHOD(Public, void, LoadOrtho, ()),
    STATIC_METHOD(Public, void, LoadProjectionMatrix, (Matrix4x4_v mat)),
    // proj as the graphics device takes it.
    STATIC_METHOD(Public, Matrix4x4_v, GetGPUProjectionMatrix, (Matrix4x4_v proj, bool renderIntoTexture)),
    // Depth 1.0.
    STATIC_METHOD(Public, void, Clear, (bool clearDepth, bool clearColor, Color_v backgroundColor)),
    STATIC_METHOD(Public, void, Clear, (bool clearDepth, bool clearColor, Color_v backgroundColor, float depth)),
    STATIC_METHOD(Public, void, ClearWithSkybox, (bool clearDepth, Camera_o* camera)));
} // namespace DorodEngine
