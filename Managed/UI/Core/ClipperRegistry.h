// DorodEngine.UI.ClipperRegistry: the active clippers, each at most once, in
// registration order (a removal moves the last one into the freed place).
// Cull runs every clipper's PerformClipping; the canvas update registry
// calls it once per pass, between the layout and the graphic stages. A
// null clipper is ignored. Main thread.
#pragma once

#include "Managed/UI/Core/IClipper.h"
#include "Managed/UI/Utility/IndexedSet.h"

namespace DorodEngine::UI
{
using ClipperSet = IndexedSet<IClipper_o*>;

VO_MANAGED_CLASS(ClipperRegistry, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    STATIC_FIELD(Private, ClipperRegistry_o*, s_Instance),
    FIELD(Private | InitOnly, ClipperSet*, m_Clippers),
    CTOR(Protected, ()),
    STATIC_PROPERTY(Public, ClipperRegistry_o*, instance, get),
    METHOD(Public, void, Cull, ()),
    STATIC_METHOD(Public, void, Register, (IClipper_o * c)),
    STATIC_METHOD(Public, void, Unregister, (IClipper_o * c)),
    // The number of registered clippers.
    CPP(int32_t Count() const { return m_Clippers->Count(); }));
} // namespace DorodEngine::UI
