#include "Modules/UI/Canvas.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

namespace UI
{

DOROD_IMPLEMENT_OBJECT(Canvas)

Canvas::Canvas(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Canvas::InitializeClass()
{
}

void Canvas::CleanupClass()
{
}

void Canvas::AddToManager()
{
}

void Canvas::RemoveFromManager()
{
}

} // namespace UI

void RegisterClass_Canvas()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<UI::Canvas>(223, "Canvas", "UI", false, true);
    desc.initializeClass = &UI::Canvas::InitializeClass;
    desc.cleanupClass = &UI::Canvas::CleanupClass;
    RegisterEngineClass(desc);
}
