// DorodEngine.UI.Navigation: how move events leave a control, a value type
// persisted with the control. Mode bit 1 navigates left and right
// automatically, bit 2 up and down; Automatic has both, Explicit neither and
// uses the four targets instead. Two navigations are equal when their modes
// are equal and their targets pairwise equal under engine-object equality (a
// destroyed target equals null).
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
// Navigation.Mode (defined after Navigation, the type it is nested in).
enum class Navigation_Mode : int32_t;

// The targets' class: the selectable controls.
struct Selectable_o;
using NavigationTarget = Selectable_o;

void Navigation_Hook(vo::ClassInfo* klass);

VO_MANAGED_STRUCT(Navigation, kUIAssembly, "DorodEngine.UI",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, Navigation_Mode, m_Mode),
    FIELD(Private, NavigationTarget*, m_SelectOnUp),
    FIELD(Private, NavigationTarget*, m_SelectOnDown),
    FIELD(Private, NavigationTarget*, m_SelectOnLeft),
    FIELD(Private, NavigationTarget*, m_SelectOnRight),
    FIELD_ATTRIBUTES(m_Mode, SerializeField_o),
    FIELD_ATTRIBUTES(m_SelectOnUp, SerializeField_o),
    FIELD_ATTRIBUTES(m_SelectOnDown, SerializeField_o),
    FIELD_ATTRIBUTES(m_SelectOnLeft, SerializeField_o),
    FIELD_ATTRIBUTES(m_SelectOnRight, SerializeField_o),
    PROPERTY(Public, Navigation_Mode, mode, get, set),
    PROPERTY(Public, NavigationTarget*, selectOnUp, get, set),
    PROPERTY(Public, NavigationTarget*, selectOnDown, get, set),
    PROPERTY(Public, NavigationTarget*, selectOnLeft, get, set),
    PROPERTY(Public, NavigationTarget*, selectOnRight, get, set),
    // Automatic, no targets.
    STATIC_PROPERTY(Public, Navigation_v, defaultNavigation, get),
    METHOD(Public, bool, Equals, (Navigation_v other)),
    HOOK(Navigation_Hook));

VO_MANAGED_ENUM(Navigation_Mode, int32_t, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(Navigation_v, "Mode"), FLAGS,
    VALUE(None, 0),
    VALUE(Horizontal, 1),
    VALUE(Vertical, 2),
    VALUE(Automatic, 3),
    VALUE(Explicit, 4));
} // namespace DorodEngine::UI
