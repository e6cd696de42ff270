// DorodEngine.UI.SetPropertyUtility: change-detecting assignment for UI
// property setters. Each form stores the new value only when it differs from
// the current one and answers whether it did, so that a setter dirties its
// graphic or re-evaluates its transition only on a change.
//
// - SetColor: exact, channel by channel (no tolerance).
// - SetStruct: the class library's default equality of the value type
//   (VoEqualityComparer.h): floats by value with NaN equal to NaN, integers,
//   characters, booleans and enums by value, and a type with its own
//   Equals(T) (ColorBlock, Navigation, SpriteState) through it.
// - SetClass: no change when both are null or when the current object's
//   Equals answers true for the new one (engine objects: engine-object
//   equality); a null current with any non-null new, destroyed or not, is a
//   change.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"

#include <type_traits>

namespace DorodEngine::UI
{
// The current object's virtual Equals(object) answer for other.
bool SetPropertyUtility_ObjectEquals(vo::Vo2ZozObject* current, vo::Vo2ZozObject* other);

VO_MANAGED_CLASS(SetPropertyUtility, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    CPP(static bool SetColor(Color_v& currentValue, Color_v newValue)
        {
            if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
                currentValue.a == newValue.a)
                return false;
            currentValue = newValue;
            return true;
        }
        template <class T> static bool SetStruct(T& currentValue, T newValue)
        {
            static_assert(!std::is_pointer_v<T>, "reference types go through SetClass");
            if (vo::EqualityComparer<T>::Equals(currentValue, newValue))
                return false;
            currentValue = newValue;
            return true;
        }
        template <class T> static bool SetClass(T*& currentValue, T* newValue)
        {
            static_assert(vo::kIsManagedRef<T*>, "SetClass takes managed references");
            if ((currentValue == nullptr && newValue == nullptr) ||
                (currentValue != nullptr && SetPropertyUtility_ObjectEquals(currentValue, newValue)))
                return false;
            currentValue = newValue;
            return true;
        }));
} // namespace DorodEngine::UI
