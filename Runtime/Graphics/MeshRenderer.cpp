#include "Runtime/Graphics/MeshRenderer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(MeshRenderer)

MeshRenderer::MeshRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererMesh, label, mode)
{
}

void MeshRenderer::InitializeClass()
{
}

void RegisterClass_MeshRenderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MeshRenderer>(23, "MeshRenderer", "", false, true);
    desc.initializeClass = &MeshRenderer::InitializeClass;
    RegisterEngineClass(desc);
}
