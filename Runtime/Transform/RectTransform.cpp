#include "Runtime/Transform/RectTransform.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

namespace UI
{

DOROD_IMPLEMENT_OBJECT(RectTransform)

RectTransform::RectTransform(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RectTransform::InitializeClass()
{
}

void RectTransform::CleanupClass()
{
}

} // namespace UI

void RegisterClass_RectTransform()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<UI::RectTransform>(224, "RectTransform", "UI", false, true);
    desc.initializeClass = &UI::RectTransform::InitializeClass;
    desc.cleanupClass = &UI::RectTransform::CleanupClass;
    RegisterEngineClass(desc);
}
