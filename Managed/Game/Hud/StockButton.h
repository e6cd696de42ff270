// SpaceShooter.SpecialStockButton: the on-screen button of the special
// stock (the registry's bombs). Its label shows the stock, at alpha 64/255
// while it is 0 or less; the button is interactable above 0. A press uses
// one only when it lands inside the button's touch collider (the press
// position taken to the world by the press's event camera). A button whose
// unit index is not below the registry's unit count stays hidden. The stock
// handler is taken off again when the button is destroyed.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SpecialStockButton, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(DorodEngine::UI::IPointerDownHandler_o),
    FIELD(Public, int32_t, unitIndex),
    FIELD(Private | NonSerialized, DorodEngine::UI::Selectable_o*, button),
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, label),
    FIELD(Private | NonSerialized, DorodEngine::Collider2D_o*, touchArea),
    FIELD(Private | NonSerialized, CountChanged_o*, stockHandler),
    FIELD(Private | NonSerialized, UnitRegistry_o*, registry),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, Refresh, (int32_t n)),
    METHOD(Public, void, OnPointerDown, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, HandleStockChanged, (int32_t n)));
} // namespace SpaceShooter
