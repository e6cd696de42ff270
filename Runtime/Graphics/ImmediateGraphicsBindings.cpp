#include "Runtime/Graphics/ImmediateGraphicsBindings.h"

#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderTargetBinding.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/ScriptMeshDrawing.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Utilities/Log.h"

#include <cstdint>

namespace
{
// Graphics.DrawProceduralIndirect(MeshTopology topology, ComputeBuffer
// bufferWithArgs, int argsOffset): the draw takes its arguments from the
// buffer's device buffer.
void Graphics_CUSTOM_DrawProceduralIndirect(int32_t topology, ScriptingObjectPtr bufferWithArgs, int32_t argsOffset)
{
    const ComputeBuffer* buffer =
        bufferWithArgs != nullptr ? static_cast<const ComputeBuffer*>(GetScriptingNativePtrField(bufferWithArgs))
                                  : nullptr;
    if (buffer == nullptr)
    {
        LogString("Graphics.DrawProceduralIndirect with null buffer", __FILE__, __LINE__, kLogModeError);
        return;
    }
    DrawProceduralIndirectChecked(static_cast<GfxPrimitiveType>(topology), buffer->GetBufferHandle(),
                                  static_cast<uint32_t>(argsOffset));
}

const ScriptingInternalCallEntry s_ProceduralEntries[] = {
    {"DorodEngine.Graphics::DrawProceduralIndirect",
     reinterpret_cast<const void*>(&Graphics_CUSTOM_DrawProceduralIndirect)},
};
} // namespace

void RegisterInternalCalls_ImmediateGraphics()
{
    RegisterRenderTargetClearingBindings();
    RegisterImmediateMatrixBindings();
    RegisterRenderTargetBindings();
    RegisterScriptMeshDrawingBindings();
    ScriptingAddInternalCalls(s_ProceduralEntries, sizeof(s_ProceduralEntries) / sizeof(s_ProceduralEntries[0]));
}
