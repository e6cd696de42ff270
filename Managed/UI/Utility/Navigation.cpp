/*
 * Implements the value type that says where move events go: a mode and four targets, with plain
 * accessors, a default and an equality test. The setters store without checking the mode, so
 * targets can be set while the mode does not use them. SetPropertyUtility::SetStruct detects
 * changes through Equals, which therefore decides whether a setter sees a new navigation.
 */
#include "Managed/UI/Utility/Navigation.h"

#include "Managed/UI/Controls/Selectable.h"

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine::UI
{
void Navigation_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    // Fields are looked up by name, so renaming one in the header means changing this list too.
    for (const char* name : {"m_Mode", "m_SelectOnUp", "m_SelectOnDown", "m_SelectOnLeft", "m_SelectOnRight"})
        vo::SetFieldAttributes(klass, name, s_Serialized, 1);
}

Navigation_Mode Navigation_v::get_mode() { return m_Mode; }
void Navigation_v::set_mode(Navigation_Mode value) { m_Mode = value; }
NavigationTarget* Navigation_v::get_selectOnUp() { return m_SelectOnUp; }
void Navigation_v::set_selectOnUp(NavigationTarget* value) { m_SelectOnUp = value; }
NavigationTarget* Navigation_v::get_selectOnDown() { return m_SelectOnDown; }
void Navigation_v::set_selectOnDown(NavigationTarget* value) { m_SelectOnDown = value; }
NavigationTarget* Navigation_v::get_selectOnLeft() { return m_SelectOnLeft; }
void Navigation_v::set_selectOnLeft(NavigationTarget* value) { m_SelectOnLeft = value; }
NavigationTarget* Navigation_v::get_selectOnRight() { return m_SelectOnRight; }
void Navigation_v::set_selectOnRight(NavigationTarget* value) { m_SelectOnRight = value; }

Navigation_v Navigation_v::get_defaultNavigation()
{
    Navigation_v navigation{};
    navigation.m_Mode = Navigation_Mode::Automatic;
    return navigation;
}

bool Navigation_v::Equals(Navigation_v other)
{
    // Differing modes end the test before any engine-object comparison. Targets count even when
    // the mode ignores them: two Automatic navigations with different m_SelectOnUp targets are
    // unequal.
    return m_Mode == other.m_Mode && DorodEngine::Object_o::op_Equality(m_SelectOnUp, other.m_SelectOnUp) &&
           DorodEngine::Object_o::op_Equality(m_SelectOnDown, other.m_SelectOnDown) &&
           DorodEngine::Object_o::op_Equality(m_SelectOnLeft, other.m_SelectOnLeft) &&
           DorodEngine::Object_o::op_Equality(m_SelectOnRight, other.m_SelectOnRight);
}
} // namespace DorodEngine::UI
