// DorodEngine.TextAsset: text or bytes from the game's data.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(TextAsset, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    // The content up to its first NUL, read as UTF-8.
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_text, ()),
    // All of the content, as a new byte array.
    METHOD(Public | SpecialName, vo::Vo2ZozArray*, get_bytes, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace DorodEngine
