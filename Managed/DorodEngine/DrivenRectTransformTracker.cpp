#include "Managed/DorodEngine/DrivenRectTransformTracker.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
void DrivenRectTransformTracker_Add(DrivenRectTransformTracker_v*, Object_o*, Object_o*, int32_t)
{
}

void DrivenRectTransformTracker_Clear(DrivenRectTransformTracker_v*)
{
}

#define DRIVENRECTTRANSFORMTRACKER_METHODS(METHOD)                          \
    METHOD(Add, DrivenRectTransformTracker_Add, vo::kMethodPublic)          \
    METHOD(Clear, DrivenRectTransformTracker_Clear, vo::kMethodPublic)
VO_DEFINE_CLASS(DrivenRectTransformTracker_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "DrivenRectTransformTracker", vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS,
                DRIVENRECTTRANSFORMTRACKER_METHODS, nullptr)
} // namespace DorodEngine
