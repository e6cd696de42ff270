#include "Managed/DorodEngine/CullingGroup.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void CullingGroupNested::StateChanged_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = CullingGroup_o::vo_Class();
}

int32_t CullingGroupEvent_v::get_index()
{
    return m_Index;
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
        vo::InvokeDelegate<CullingGroup_StateChanged_o::vo_Signature>(m_OnStateChanged, events[i]);
}

} // namespace DorodEngine
