#include "Managed/DorodEngine/YieldInstruction.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
void YieldInstruction__ctor(YieldInstruction_o*)
{
}

void WaitForSeconds__ctor(WaitForSeconds_o* self, float seconds)
{
    YieldInstruction__ctor(self);
    self->m_Seconds = seconds;
}

void WaitForFixedUpdate__ctor(WaitForFixedUpdate_o* self)
{
    YieldInstruction__ctor(self);
}

void WaitForEndOfFrame__ctor(WaitForEndOfFrame_o* self)
{
    YieldInstruction__ctor(self);
}

WaitForSeconds_o* NewWaitForSeconds(float seconds)
{
    auto* self = static_cast<WaitForSeconds_o*>(vo::ObjectNewChecked(WaitForSeconds_o::vo_Class()));
    WaitForSeconds__ctor(self, seconds);
    return self;
}

WaitForFixedUpdate_o* NewWaitForFixedUpdate()
{
    auto* self = static_cast<WaitForFixedUpdate_o*>(vo::ObjectNewChecked(WaitForFixedUpdate_o::vo_Class()));
    WaitForFixedUpdate__ctor(self);
    return self;
}

WaitForEndOfFrame_o* NewWaitForEndOfFrame()
{
    auto* self = static_cast<WaitForEndOfFrame_o*>(vo::ObjectNewChecked(WaitForEndOfFrame_o::vo_Class()));
    WaitForEndOfFrame__ctor(self);
    return self;
}

#define YIELDINSTRUCTION_METHODS(METHOD) \
    METHOD(.ctor, YieldInstruction__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(YieldInstruction_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "YieldInstruction",
                vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS, YIELDINSTRUCTION_METHODS, nullptr)

#define WAITFORSECONDS_METHODS(METHOD) \
    METHOD(.ctor, WaitForSeconds__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(WaitForSeconds_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "WaitForSeconds",
                YieldInstruction_o, vo::kClassPublic | vo::kClassSealed, DORODENGINE_WAITFORSECONDS_FIELDS,
                WAITFORSECONDS_METHODS, nullptr)

#define WAITFORFIXEDUPDATE_METHODS(METHOD) \
    METHOD(.ctor, WaitForFixedUpdate__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(WaitForFixedUpdate_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "WaitForFixedUpdate",
                YieldInstruction_o, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, WAITFORFIXEDUPDATE_METHODS,
                nullptr)

#define WAITFORENDOFFRAME_METHODS(METHOD) \
    METHOD(.ctor, WaitForEndOfFrame__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(WaitForEndOfFrame_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "WaitForEndOfFrame",
                YieldInstruction_o, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, WAITFORENDOFFRAME_METHODS,
                nullptr)
} // namespace DorodEngine
