#include "Modules/UI/CanvasGroup.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

namespace UI
{

DOROD_IMPLEMENT_OBJECT(CanvasGroup)

CanvasGroup::CanvasGroup(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void CanvasGroup::InitializeClass()
{
}

void CanvasGroup::CleanupClass()
{
}

void CanvasGroup::AddToManager()
{
}

void CanvasGroup::RemoveFromManager()
{
}

} // namespace UI

void RegisterClass_CanvasGroup()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<UI::CanvasGroup>(225, "CanvasGroup", "UI", false, true);
    desc.initializeClass = &UI::CanvasGroup::InitializeClass;
    desc.cleanupClass = &UI::CanvasGroup::CleanupClass;
    RegisterEngineClass(desc);
}
