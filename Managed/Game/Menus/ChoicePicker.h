// SpaceShooter.ChoicePicker: one player's snapping list of entries on the
// set-up screen, and SpaceShooter.ChoiceItem, one entry of it. This form
// holds the list's geometry and motion as its cursor and focus effect read
// them: the current index, an entry's offset from the viewport centre
// (content position plus the entry's anchored position), scrolling (a drag
// or a speed above 5) and flicking (a speed above 10). On awake it creates
// the focus effect for its scroller.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/PickerFocusEffect.h"
#include "Managed/Game/Menus/SnapScroller.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct PickerCursor_o;

VO_MANAGED_CLASS(ChoiceItem, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, variant),
    FIELD(Public, int32_t, index));

using ChoiceItemArray = vo::Array<ChoiceItem_o*>;

VO_MANAGED_CLASS(ChoicePicker, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, playerIndex),
    FIELD(Public, SnapScroller_o*, scroller),
    FIELD(Public, DorodEngine::RectTransform_o*, content),
    FIELD(Public, PickerCursor_o*, cursor),
    FIELD(Public, ChoiceItemArray*, items),
    FIELD(Private | NonSerialized, PickerFocusEffect_o*, focusEffect),
    FIELD(Public | NonSerialized, bool, active, true),
    FIELD(Public | NonSerialized, bool, chosen),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, bool, IsCurrent, (int32_t index)),
    METHOD(Public | SpecialName, int32_t, get_CurrentIndex, ()),
    METHOD(Public, DorodEngine::Vector2_v, GetItemOffset, (int32_t index)),
    METHOD(Public, bool, IsScrolling, ()),
    METHOD(Public, bool, IsFlicking, ()),
    METHOD(Public | SpecialName, PickerFocusEffect_o*, get_FocusEffect, ()),
    CPP(float Speed();));
} // namespace SpaceShooter
