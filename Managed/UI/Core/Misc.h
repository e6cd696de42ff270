// DorodEngine.UI.Misc: how UI code disposes of engine objects it made.
// Destroy: while playing, at the end of the frame (a game object leaves its
// parent at once); otherwise at once. DestroyImmediate: at once in the
// editor; in the player at the end of the frame, so that an object handed
// out this frame stays usable until then. Null is ignored by both.
#pragma once

#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(Misc, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public, void, Destroy, (DorodEngine::Object_o * obj)),
    STATIC_METHOD(Public, void, DestroyImmediate, (DorodEngine::Object_o * obj)));
} // namespace DorodEngine::UI
