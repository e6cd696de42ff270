/*
 * Binds the managed GUILayer class to two free functions: a constructor that only builds the base
 * object, and a hit test that forwards to the engine's native.
 */
#include "Managed/DorodEngine/GUILayer.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void GUILayer__ctor(GUILayer_o* self)
{
    Object_o::vo_ConstructDefault(self);
}

Object_o* GUILayer_HitTest(GUILayer_o* self, Vector3_v screenPosition)
{
    // The position goes by the address of the local copy, which holds for the length of the call.
    typedef Object_o* (*Native)(GUILayer_o*, Vector3_v*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUILayer::INTERNAL_CALL_HitTest(DorodEngine.GUILayer,"
                                    "DorodEngine.Vector3&)")(self, &screenPosition);
}

// The list takes METHOD as a parameter, so VO_DEFINE_CLASS can apply its own macro to each row.
#define GUILAYER_METHODS(METHOD)                                             \
    METHOD(.ctor, GUILayer__ctor, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(HitTest, GUILayer_HitTest, vo::kMethodPublic)
VO_DEFINE_CLASS(GUILayer_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "GUILayer", Behaviour_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, GUILAYER_METHODS, nullptr)
} // namespace DorodEngine
