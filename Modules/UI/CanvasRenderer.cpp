#include "Modules/UI/CanvasRenderer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

namespace UI
{

DOROD_IMPLEMENT_OBJECT(CanvasRenderer)

CanvasRenderer::CanvasRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void CanvasRenderer::InitializeClass()
{
}

void CanvasRenderer::CleanupClass()
{
}

} // namespace UI

void RegisterClass_CanvasRenderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<UI::CanvasRenderer>(222, "CanvasRenderer", "UI", false, true);
    desc.initializeClass = &UI::CanvasRenderer::InitializeClass;
    desc.cleanupClass = &UI::CanvasRenderer::CleanupClass;
    RegisterEngineClass(desc);
}
