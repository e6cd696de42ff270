/*
 * Gives script-side Graphics and GL calls their native functions: a static table pairs managed
 * method names with the functions here, and one registration call adds it after the clearing,
 * matrix, render target and mesh drawing bindings. The immediate-mode functions keep no state of
 * their own and forward to the current device, so a script builds a primitive with a begin, then
 * coordinates and vertices, then an end. They look the device up on each call and skip the device
 * call when there is none. Bad arguments are raised as script exceptions, logged or silently
 * ignored, depending on the function.
 */
#include "Runtime/Graphics/ImmediateGraphicsBindings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderTargetBinding.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptMeshDrawing.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/LastPassRecord.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

namespace
{
// The largest instance count of one instanced draw.
constexpr int32_t kMaxDrawMeshInstanceCount = 1023;

// Null stands for two cases that the caller treats alike: no managed object at all, or a managed
// object whose native pointer field is null. The object is tested first because reading the field
// needs one.
const ComputeBuffer* ImmediateNativeBuffer(ScriptingObjectPtr buffer)
{
    return buffer != nullptr ? static_cast<const ComputeBuffer*>(GetScriptingNativePtrField(buffer)) : nullptr;
}

// Graphics.DrawProceduralIndirect(MeshTopology topology, ComputeBuffer
// bufferWithArgs, int argsOffset): the draw takes its arguments from the
// buffer's device buffer.
void Graphics_CUSTOM_DrawProceduralIndirect(int32_t topology, ScriptingObjectPtr bufferWithArgs, int32_t argsOffset)
{
    const ComputeBuffer* buffer = ImmediateNativeBuffer(bufferWithArgs);
    if (buffer == nullptr)
    {
        // Logged instead of raised, so the calling script carries on after the skipped draw.
        LogString("Graphics.DrawProceduralIndirect with null buffer", __FILE__, __LINE__, kLogModeError);
        return;
    }
    // The topology number is cast, not mapped as in GL_CUSTOM_BeginInternal, so script and device
    // enumerations must keep equal values. Lines are 3 here but mode 1 there.
    DrawProceduralIndirectChecked(static_cast<GfxPrimitiveType>(topology), buffer->GetBufferHandle(),
                                  static_cast<uint32_t>(argsOffset));
}

int32_t Graphics_CUSTOM_Internal_GetMaxDrawMeshInstanceCount()
{
    return kMaxDrawMeshInstanceCount;
}

void Graphics_CUSTOM_Internal_SetNullRT()
{
    RenderTexture::SetActive(nullptr, 0, -1, 0u);
}

void Graphics_CUSTOM_ClearRandomWriteTargets()
{
    if (GfxDevice* device = GetGfxDevice())
        device->ClearRandomWriteTargets();
}

// Graphics.Internal_SetRandomWriteTargetBuffer(int index, ComputeBuffer uav,
// bool preserveCounterValue).
void Graphics_CUSTOM_Internal_SetRandomWriteTargetBuffer(int32_t index, ScriptingObjectPtr uav,
                                                         ScriptingBool preserveCounterValue)
{
    // Zero is a valid index; only values below it are refused here.
    if (index < 0)
    {
        RaiseIndexOutOfRangeException("index must be positive");
        return;
    }
    const int targets = GetGraphicsCaps().maxRandomWriteTargets;
    // The limit comes from the graphics caps, so valid slots run from 0 to targets - 1: with 8
    // targets, 7 passes and 8 raises.
    if (index >= targets)
    {
        RaiseIndexOutOfRangeException("index (%d) must be less than the number of random write targets (%d)", index,
                                      targets);
        return;
    }
    ComputeBuffer* buffer = GetScriptingNativeDataOrThrow<ComputeBuffer>(uav);
    if (buffer == nullptr)
        return;
    // The counter is reset before the buffer is bound, so the device receives it with the new
    // value already set. The reset does not depend on a device being present.
    if (!ScriptingBoolToBool(preserveCounterValue))
        buffer->SetCounterValue(0);
    if (GfxDevice* device = GetGfxDevice())
        device->SetRandomWriteTargetBuffer(index, buffer->GetBufferHandle());
}

// ---- GL: immediate-mode drawing ---------------------------------------------------------

void GL_CUSTOM_Vertex3(float x, float y, float z)
{
    if (GfxDevice* device = GetGfxDevice())
        device->ImmediateVertex(x, y, z);
}

void GL_CUSTOM_TexCoord2(float x, float y)
{
    // The third coordinate is fixed at 0, since the script call carries only two. This goes
    // through the device call for all units, while GL_CUSTOM_MultiTexCoord2 names a single one.
    if (GfxDevice* device = GetGfxDevice())
        device->ImmediateTexCoordAll(x, y, 0.0f);
}

void GL_CUSTOM_MultiTexCoord2(int32_t unit, float x, float y)
{
    if (GfxDevice* device = GetGfxDevice())
        device->ImmediateTexCoord(unit, x, y, 0.0f);
}

// GL.BeginInternal(int mode): lines 1, line strip 2, triangles 4, triangle
// strip 5, quads 7.
void GL_CUSTOM_BeginInternal(int32_t mode)
{
    GfxPrimitiveType primitive;
    switch (mode)
    {
    case 1: primitive = kPrimitiveLines; break;
    case 2: primitive = kPrimitiveLineStrip; break;
    case 4: primitive = kPrimitiveTriangles; break;
    case 5: primitive = kPrimitiveTriangleStrip; break;
    case 7: primitive = kPrimitiveQuads; break;
    // Numbers without a case, such as 0, 3 and 6, raise and leave before the device is touched, so
    // primitive is always set by the time it is read below.
    default:
        RaiseDorodException("Invalid mode for GL.Begin");
        return;
    }
    // The channel mask is read from the last pass record at this moment, so the shader pass has to
    // be set before the begin for its channels to be used.
    if (GfxDevice* device = GetGfxDevice())
        device->ImmediateBegin(primitive, uint32_t(GetLastPassRecord().channelMask));
}

void GL_CUSTOM_End()
{
    if (GfxDevice* device = GetGfxDevice())
        device->ImmediateEnd();
}

// GL.GetGPUProjectionMatrix(ref Matrix4x4 proj, bool renderIntoTexture, out
// Matrix4x4 result): the matrix as the real device needs it.
void GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, ScriptingBool renderIntoTexture,
                                                    Matrix4x4f* result)
{
    // With either pointer missing, result is left unwritten.
    if (projection == nullptr || result == nullptr)
        return;
    // Working on a copy leaves the script's input alone. It also means that without a real device
    // the result is simply the unconverted projection.
    Matrix4x4f matrix = *projection;
    const bool openGLClipSpace = GetGraphicsCaps().usesOpenGLDepth;
    // Y is inverted only for a texture target on a device without OpenGL clip space. With OpenGL
    // clip space the flag is false whatever the script passes.
    const bool invertY = !openGLClipSpace && ScriptingBoolToBool(renderIntoTexture);
    if (GfxDevice* device = GetRealGfxDevice())
        device->CalculateDeviceProjectionMatrix(matrix, openGLClipSpace, invertY);
    *result = matrix;
}

// GL.ClearWithSkybox(bool clearDepth, Camera camera).
void GL_CUSTOM_ClearWithSkybox(ScriptingBool clearDepth, ScriptingObjectPtr camera)
{
    Object* object = camera != nullptr ? GetCachedPtrFromScriptingWrapper(camera) : nullptr;
    // The type check is what makes the static_cast below valid; a missing object or one of another
    // type ends the call without an error.
    if (object == nullptr || !object->Is<Camera>())
        return;
    // The clear must come before the skybox is drawn, so that the sky meets depth already reset to
    // 1. Without the flag, existing depth stays as it is.
    if (ScriptingBoolToBool(clearDepth))
        GLClearFromScript(true, false, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    static_cast<Camera*>(object)->RenderSkybox();
}

// The cast drops the function's type, so the compiler cannot compare it with the managed
// declaration. Parameter order and types have to be kept in step by hand.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// The strings are the lookup keys for resolving a call, so each must match the managed class and
// method name exactly.
const ScriptingInternalCallEntry s_ImmediateGraphicsEntries[] = {
    DOROD_ENTRY("DorodEngine.Graphics::DrawProceduralIndirect", Graphics_CUSTOM_DrawProceduralIndirect),
    DOROD_ENTRY("DorodEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount",
                Graphics_CUSTOM_Internal_GetMaxDrawMeshInstanceCount),
    DOROD_ENTRY("DorodEngine.Graphics::Internal_SetNullRT", Graphics_CUSTOM_Internal_SetNullRT),
    DOROD_ENTRY("DorodEngine.Graphics::ClearRandomWriteTargets", Graphics_CUSTOM_ClearRandomWriteTargets),
    DOROD_ENTRY("DorodEngine.Graphics::Internal_SetRandomWriteTargetBuffer",
                Graphics_CUSTOM_Internal_SetRandomWriteTargetBuffer),
    DOROD_ENTRY("DorodEngine.GL::Vertex3", GL_CUSTOM_Vertex3),
    DOROD_ENTRY("DorodEngine.GL::TexCoord2", GL_CUSTOM_TexCoord2),
    DOROD_ENTRY("DorodEngine.GL::MultiTexCoord2", GL_CUSTOM_MultiTexCoord2),
    DOROD_ENTRY("DorodEngine.GL::BeginInternal", GL_CUSTOM_BeginInternal),
    DOROD_ENTRY("DorodEngine.GL::End", GL_CUSTOM_End),
    DOROD_ENTRY("DorodEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix", GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix),
    DOROD_ENTRY("DorodEngine.GL::ClearWithSkybox", GL_CUSTOM_ClearWithSkybox),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_ImmediateGraphics()
{
    RegisterRenderTargetClearingBindings();
    RegisterImmediateMatrixBindings();
    RegisterRenderTargetBindings();
    RegisterScriptMeshDrawingBindings();
    // The division yields the row count, 12 at present, so a new row needs no change here.
    ScriptingAddInternalCalls(s_ImmediateGraphicsEntries,
                              sizeof(s_ImmediateGraphicsEntries) / sizeof(s_ImmediateGraphicsEntries[0]));
}
