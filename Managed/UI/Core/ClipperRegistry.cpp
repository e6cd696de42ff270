/*
 * Keeps one shared set of clippers, made on first use, which the static calls fill and Cull runs
 * through.
 */
#include "Managed/UI/Core/ClipperRegistry.h"

namespace DorodEngine::UI
{
void ClipperRegistry_o::Constructor()
{
    m_Clippers = ClipperSet::New();
}

ClipperRegistry_o* ClipperRegistry_o::get_instance()
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->s_Instance == nullptr)
        statics->s_Instance = vo::New<ClipperRegistry_o>();
    return statics->s_Instance;
}

void ClipperRegistry_o::Cull()
{
    // Count is read anew on each turn, so a clipper that registers while another runs is reached
    // in the same call.
    for (int32_t i = 0; i < m_Clippers->Count(); ++i)
        vo::CallInterface<void()>(vo::NullCheck(m_Clippers->Get(i)), IClipper_o::vo_Class(), 0);
}

void ClipperRegistry_o::Register(IClipper_o* c)
{
    if (c == nullptr)
        return;
    get_instance()->m_Clippers->AddUnique(c);
}

void ClipperRegistry_o::Unregister(IClipper_o* c)
{
    get_instance()->m_Clippers->Remove(c);
}
} // namespace DorodEngine::UI
