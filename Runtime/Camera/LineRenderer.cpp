#include "Runtime/Camera/LineRenderer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(LineRenderer)

LineRenderer::LineRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererLine, label, mode)
{
}

void LineRenderer::InitializeClass()
{
}

void LineRenderer::CleanupClass()
{
}

void RegisterClass_LineRenderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LineRenderer>(120, "LineRenderer", "");
    desc.initializeClass = &LineRenderer::InitializeClass;
    desc.cleanupClass = &LineRenderer::CleanupClass;
    RegisterEngineClass(desc);
}
