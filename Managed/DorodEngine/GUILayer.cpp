#include "Managed/DorodEngine/GUILayer.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Object_o* GUILayer_o::HitTest(Vector3_v screenPosition)
{
    typedef Object_o* (*Native)(GUILayer_o*, Vector3_v*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUILayer::INTERNAL_CALL_HitTest(DorodEngine.GUILayer,"
                                    "DorodEngine.Vector3&)")(this, &screenPosition);
}
} // namespace DorodEngine
