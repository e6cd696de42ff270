/*
 * Finds the component that implements the ring edge interface and calls it by slot number, so
 * callers need not know its type.
 */
#include "Managed/Game/Effects/IRingEdge.h"

namespace SpaceShooter
{
vo::Vo2ZozObject* FindRingEdge(DorodEngine::GameObject_o* owner)
{
    if (!DorodEngine::Object_o::op_Implicit(owner))
        return nullptr;
    DorodEngine::Component_o* found = owner->GetComponent(vo::ClassGetSystemType(IRingEdge_o::vo_Class()));
    // Gives plain null for a component that fails the engine's own test, so callers can compare
    // pointers.
    return DorodEngine::Object_o::op_Implicit(found) ? found : nullptr;
}

int32_t RingEdgeOuterSize(vo::Vo2ZozObject* edge)
{
    // The last number is the method's place in the interface declaration, from 0; reordering
    // methods there breaks these four calls.
    return vo::CallInterface<int32_t()>(edge, IRingEdge_o::vo_Class(), 3);
}

int32_t RingEdgeInnerSize(vo::Vo2ZozObject* edge)
{
    return vo::CallInterface<int32_t()>(edge, IRingEdge_o::vo_Class(), 5);
}

DorodEngine::Vector3_v RingEdgeOuterVertex(vo::Vo2ZozObject* edge, int32_t k)
{
    return vo::CallInterface<DorodEngine::Vector3_v(int32_t)>(edge, IRingEdge_o::vo_Class(), 4, k);
}

DorodEngine::Vector3_v RingEdgeInnerVertex(vo::Vo2ZozObject* edge, int32_t k)
{
    return vo::CallInterface<DorodEngine::Vector3_v(int32_t)>(edge, IRingEdge_o::vo_Class(), 6, k);
}
} // namespace SpaceShooter
