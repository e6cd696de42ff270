/*
 * Gathers objects reachable through owning references: each newly found object goes on m_Pending,
 * and the outermost GenerateInstanceID call walks them with PPtrRemapper, which is given this same
 * functor to report to.
 */
#include "Runtime/Serialize/IDCollector.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/TransferBase.h"

InstanceID IDCollectorFunctor::GenerateInstanceID(InstanceID id, uint32_t metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return id;
    Object* object = ResolveInstanceID(id);
    // An ID already in the caller's set stops here, so its references are not followed either.
    if (object == nullptr || !m_IDs.insert(id).second)
        return id;
    m_Pending.push_back(object);
    if (m_Walking)
        return id;

    // The outermost call drains the stack; the references that the walks
    // find push more objects instead of recursing.
    m_Walking = true;
    while (!m_Pending.empty())
    {
        Object* next = m_Pending.back();
        m_Pending.pop_back();
        PPtrRemapper remapper(*this, 0, false);
        next->VirtualRedirectTransfer(remapper);
    }
    m_Walking = false;
    return id;
}

void CollectReferencedIDs(InstanceID start, std::set<InstanceID>& ids)
{
    IDCollectorFunctor functor(ids);
    // Passing the mask itself gets the start ID past the owning-reference test.
    functor.GenerateInstanceID(start, kStrongPPtrMask);
}
