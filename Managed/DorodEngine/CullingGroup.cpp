#include "Managed/DorodEngine/CullingGroup.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
namespace
{
void StateChanged__ctor(CullingGroup_StateChanged_o* self, vo::Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const vo::MethodInfo*>(method);
    vo::NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}

void StateChanged_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = CullingGroup_o::vo_Class();
}
} // namespace

int32_t CullingGroupEvent_v::get_index()
{
    return m_Index;
}

void CullingGroup_StateChanged_Invoke(CullingGroup_StateChanged_o* self, CullingGroupEvent_v sphere)
{
    void* args[1] = {&sphere};
    vo::DelegateInvoke(vo::NullCheck(self), args);
}

vo::Vo2ZozObject* CullingGroup_StateChanged_BeginInvoke(CullingGroup_StateChanged_o* self, CullingGroupEvent_v sphere,
                                                        vo::AsyncCallback_o* callback, vo::Vo2ZozObject* object)
{
    vo::Vo2ZozObject* boxed[1] = {vo::Box(CullingGroupEvent_v::vo_Class(), &sphere)};
    return vo::DelegateBeginInvoke(self, boxed, 1, callback, object);
}

void CullingGroup_StateChanged_EndInvoke(CullingGroup_StateChanged_o* self, vo::Vo2ZozObject* result)
{
    vo::DelegateEndInvoke(self, static_cast<vo::AsyncResult_o*>(result));
}

void CullingGroup_o::Dispose()
{
    typedef void (*Native)(CullingGroup_o*);
    VO_INTERNAL_CALL(Native, "DorodEngine.CullingGroup::Dispose()")(this);
}

void CullingGroup_o::FinalizerFailure()
{
    typedef void (*Native)(CullingGroup_o*);
    VO_INTERNAL_CALL(Native, "DorodEngine.CullingGroup::FinalizerFailure()")(this);
}

void CullingGroup_o::Finalize()
{
    FinalizeWithNativeRelease(
        this,
        [](CullingGroup_o* self) {
            if (self->m_Ptr != 0)
                self->FinalizerFailure();
        },
        [](CullingGroup_o*) {});
}

CullingGroup_StateChanged_o* CullingGroup_o::get_onStateChanged()
{
    return m_OnStateChanged;
}

void CullingGroup_o::set_onStateChanged(CullingGroup_StateChanged_o* value)
{
    m_OnStateChanged = value;
}

void CullingGroup_o::SendEvents(intptr_t eventsPtr, int32_t count)
{
    if (m_OnStateChanged == nullptr || count <= 0)
        return;
    const auto* events = reinterpret_cast<const CullingGroupEvent_v*>(eventsPtr);
    for (int32_t i = 0; i < count; ++i)
        CullingGroup_StateChanged_Invoke(m_OnStateChanged, events[i]);
}

#define STATECHANGED_METHODS(METHOD)                                                                 \
    METHOD(.ctor, StateChanged__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                    \
    METHOD(Invoke, CullingGroup_StateChanged_Invoke, vo::kMethodPublic | vo::kMethodVirtual)         \
    METHOD(BeginInvoke, CullingGroup_StateChanged_BeginInvoke, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(EndInvoke, CullingGroup_StateChanged_EndInvoke, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(CullingGroup_StateChanged_o, vo::NoStatics, kCoreModuleAssembly, "", "StateChanged",
                vo::corlib::MulticastDelegateBase, vo::kClassNestedPublic | vo::kClassSealed, VO_NO_FIELDS,
                STATECHANGED_METHODS, &StateChanged_Hook)
#undef STATECHANGED_METHODS
} // namespace DorodEngine
