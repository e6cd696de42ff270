#include "Runtime/Graphics/ImmediateGraphicsBindings.h"

#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderTargetBinding.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/ScriptMeshDrawing.h"

void RegisterInternalCalls_ImmediateGraphics()
{
    RegisterRenderTargetClearingBindings();
    RegisterImmediateMatrixBindings();
    RegisterRenderTargetBindings();
    RegisterScriptMeshDrawingBindings();
}
