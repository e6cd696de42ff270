/*
 * Forwards immediate-mode drawing and matrix calls to natives that are found by their managed
 * signature text. Numbers go by value, bools as 32-bit integers, and matrices and colours by
 * address. No state is kept here, so what Begin opens or PushMatrix saves lives on the native
 * side, and pairing those calls is up to the caller.
 */
#include "Managed/DorodEngine/GL.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void GL_o::Vertex3(float x, float y, float z)
{
    // The typedef and the signature text must change together, since the compiler cannot compare
    // the pointer type with a function looked up by a string.
    typedef void (*Native)(float, float, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.GL::Vertex3(System.Single,System.Single,System.Single)")(x, y, z);
}

void GL_o::TexCoord2(float x, float y)
{
    typedef void (*Native)(float, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.GL::TexCoord2(System.Single,System.Single)")(x, y);
}

void GL_o::MultiTexCoord2(int32_t unit, float x, float y)
{
    typedef void (*Native)(int32_t, float, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.GL::MultiTexCoord2(System.Int32,System.Single,System.Single)")(unit, x, y);
}

void GL_o::Begin(int32_t mode)
{
    BeginInternal(mode);
}

void GL_o::BeginInternal(int32_t mode)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GL::BeginInternal(System.Int32)")(mode);
}

// NAME is both the method and, turned into text, part of the native's name: End gives
// "DorodEngine.GL::End()". Only a method without arguments or result fits this macro.
#define DORODENGINE_GL_PLAIN_CALL(NAME)                                   \
    void GL_o::NAME()                                                     \
    {                                                                     \
        typedef void (*Native)();                                         \
        VO_INTERNAL_CALL(Native, "DorodEngine.GL::" #NAME "()")();        \
    }
DORODENGINE_GL_PLAIN_CALL(End)
DORODENGINE_GL_PLAIN_CALL(PushMatrix)
DORODENGINE_GL_PLAIN_CALL(PopMatrix)
DORODENGINE_GL_PLAIN_CALL(LoadIdentity)
DORODENGINE_GL_PLAIN_CALL(LoadOrtho)
#undef DORODENGINE_GL_PLAIN_CALL

void GL_o::LoadProjectionMatrix(Matrix4x4_v mat)
{
    // mat is this call's own copy, so its address holds only until the return and the caller's
    // matrix stays as it was.
    typedef void (*Native)(Matrix4x4_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GL::INTERNAL_CALL_LoadProjectionMatrix(DorodEngine.Matrix4x4&)")(&mat);
}

Matrix4x4_v GL_o::GetGPUProjectionMatrix(Matrix4x4_v proj, bool renderIntoTexture)
{
    typedef void (*Native)(Matrix4x4_v*, int32_t, Matrix4x4_v*);
    // The native writes its result through the last pointer, which the helper supplies before it
    // returns the matrix by value.
    return InternalCallWithResult<Matrix4x4_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix(DorodEngine.Matrix4x4&,"
                                 "System.Boolean,DorodEngine.Matrix4x4&)"),
        &proj, ToInternalBool(renderIntoTexture));
}

void GL_o::Clear(bool clearDepth, bool clearColor, Color_v backgroundColor)
{
    Clear(clearDepth, clearColor, backgroundColor, 1.0f);
}

void GL_o::Clear(bool clearDepth, bool clearColor, Color_v backgroundColor, float depth)
{
    typedef void (*Native)(int32_t, int32_t, Color_v*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.GL::INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,"
                             "DorodEngine.Color&,System.Single)")(ToInternalBool(clearDepth),
                                                                  ToInternalBool(clearColor), &backgroundColor, depth);
}

void GL_o::ClearWithSkybox(bool clearDepth, Camera_o* camera)
{
    // The camera is handed on as a plain object pointer, with no null test here.
    typedef void (*Native)(int32_t, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GL::ClearWithSkybox(System.Boolean,DorodEngine.Camera)")(
        ToInternalBool(clearDepth), camera);
}
} // namespace DorodEngine
