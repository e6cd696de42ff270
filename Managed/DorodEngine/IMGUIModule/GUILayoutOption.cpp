/*
 * Makes layout options around boxed values and reads them back with the strict type check of a
 * managed unboxing cast. The float and int makers box with the same class that the matching reader
 * expects, so a value must be read as the kind it was made as: an option made from the int 3
 * raises InvalidCastException when read as a float.
 */
#include "Managed/DorodEngine/IMGUIModule/GUILayoutOption.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
namespace
{
const void* GUILayoutOptionUnbox(GUILayoutOption_o* option, vo::ClassInfo* expected)
{
    // A null option and an option without a value both end in NullReferenceException, before the
    // value's class is looked at.
    vo::Vo2ZozObject* value = vo::NullCheck(option)->value;
    if (value == nullptr)
        vo::RaiseNullReferenceException();
    // The classes must be identical; no number is converted.
    if (value->klass != expected)
        vo::RaiseInvalidCastException(value->klass, expected);
    return vo::Unbox(value);
}
} // namespace

void GUILayoutOption_o::Constructor(int32_t typeValue, vo::Vo2ZozObject* valueObject)
{
    type = typeValue;
    value = valueObject;
}

GUILayoutOption_o* NewGUILayoutOption(int32_t type, vo::Vo2ZozObject* value)
{
    auto* option = static_cast<GUILayoutOption_o*>(vo::ObjectNewChecked(GUILayoutOption_o::vo_Class()));
    option->Constructor(type, value);
    return option;
}

GUILayoutOption_o* NewGUILayoutOptionFloat(int32_t type, float value)
{
    return NewGUILayoutOption(type, vo::Box(vo::corlib::Single(), &value));
}

GUILayoutOption_o* NewGUILayoutOptionInt(int32_t type, int32_t value)
{
    return NewGUILayoutOption(type, vo::Box(vo::corlib::Int32(), &value));
}

float GUILayoutOptionFloat(GUILayoutOption_o* option)
{
    return *static_cast<const float*>(GUILayoutOptionUnbox(option, vo::corlib::Single()));
}

int32_t GUILayoutOptionInt(GUILayoutOption_o* option)
{
    return *static_cast<const int32_t*>(GUILayoutOptionUnbox(option, vo::corlib::Int32()));
}
} // namespace DorodEngine
