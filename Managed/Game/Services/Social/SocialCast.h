// `object as T` for the class library's types the social answers hold
// (strings, lists and dictionaries of objects), which have no vo_Class.
#pragma once

#include "Managed/Game/Services/Social/SocialResult.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
template <class T> T* SocialAs(vo::Vo2ZozObject* object)
{
    return static_cast<T*>(vo::IsInst(object, vo::ClassOf<T*>()));
}
} // namespace SpaceShooter
