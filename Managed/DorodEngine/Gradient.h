// DorodEngine.Gradient: a managed handle of a native gradient (created with
// its default keys), released from the finaliser.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(Gradient, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, intptr_t, m_Ptr),
    CTOR(Public, ()),
    METHOD(Private, void, Cleanup, ()),
    METHOD(Protected | Virtual, void, Finalize, ()));
} // namespace DorodEngine
