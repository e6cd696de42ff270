// SpaceShooter.ChoicePicker: one player's snapping list of entries on the
// set-up screen, and SpaceShooter.ChoiceItem, one entry of it. A change of
// the centred entry withdraws a pick (the third preset sound) or, while
// browsing, ticks (the sixth) and restarts the browse loop 0.3 s after the
// last step. A click on another entry scrolls to it; on the centred one it
// withdraws the player's pick when it is that entry. The picks live in the
// HUD's selection model, slot playerIndex; choosing an entry that the
// director reports locked shows its lock notice instead. An entry takes
// its name and icon from the scene references' choice table, and is shown
// grey with the text "LOCKED" while locked. The cursor and focus effect
// read the current index, an entry's offset from the viewport centre
// (content position plus the entry's anchored position), scrolling (a drag
// or a speed above 5) and flicking (a speed above 10).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Menus/ChoiceEntry.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/LocalisedLabel.h"
#include "Managed/Game/Menus/PickerFocusEffect.h"
#include "Managed/Game/Menus/SnapScroller.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct PickerCursor_o;

struct ChoicePicker_o;
struct StateImage_o;

VO_MANAGED_CLASS(ChoiceItem, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, variant),
    FIELD(Public, int32_t, index),
    FIELD(Public, DorodEngine::UI::Text_o*, label),
    FIELD(Public, DorodEngine::RectTransform_o*, iconRoot),
    // The label's own colour, read the first time it is needed (a refresh
    // may come before the entry wakes).
    FIELD(Private | NonSerialized, DorodEngine::Color_v, labelColour),
    FIELD(Private | NonSerialized, bool, labelColourRead),
    FIELD(Private | NonSerialized, ChoicePicker_o*, picker),
    FIELD(Private | NonSerialized, StateImage_o*, icon),
    FIELD(Private | NonSerialized, ChoiceEntry_o*, entry),
    FIELD(Private | NonSerialized, LocalisedLabel_o*, localizedLabel),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, OnClick, ()),
    METHOD(Public, void, Setup, (int32_t variantValue, int32_t indexValue, ChoiceEntry_o* entryValue)),
    METHOD(Public, void, SetTextId, (int32_t id)),
    METHOD(Public, void, SetLabelText, (vo::Vo2ZozString * text)),
    METHOD(Public, void, CreateIcon, (int32_t variantValue, DorodEngine::GameObject_o* prefab)),
    METHOD(Public, void, SetLocked, (bool locked)),
    METHOD(Public | SpecialName, StateImage_o*, get_Icon, ()),
    CPP(void ReadLabelColour();));

using ChoiceItemArray = vo::Array<ChoiceItem_o*>;

VO_MANAGED_CLASS(ChoicePicker, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, playerIndex),
    FIELD(Public, SnapScroller_o*, scroller),
    FIELD(Public, DorodEngine::RectTransform_o*, content),
    FIELD(Public, PickerCursor_o*, cursor),
    FIELD(Public, ChoiceItemArray*, items),
    FIELD(Private | NonSerialized, PickerFocusEffect_o*, focusEffect),
    FIELD(Private | NonSerialized, HudController_o*, hud),
    FIELD(Private | NonSerialized, SelectionModel_o*, selection),
    FIELD(Private | NonSerialized, GameSound_o*, loopSound),
    FIELD(Public | NonSerialized, bool, active, true),
    FIELD(Public | NonSerialized, bool, chosen),
    FIELD(Private | NonSerialized, HudListener_o*, hudHandler),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnHudState, (int32_t previous, int32_t state)),
    METHOD(Public, void, OnIndexChanged, (int32_t index)),
    METHOD(Public, void, PlayLoop, ()),
    METHOD(Public, void, OnChoiceChanged, (int32_t slot, int32_t value)),
    METHOD(Public, void, OnItemClicked, (int32_t index)),
    METHOD(Public, bool, IsChosen, (int32_t index)),
    METHOD(Public, void, Choose, (int32_t index)),
    METHOD(Public, void, Unchoose, ()),
    METHOD(Public, void, RefreshItems, ()),
    METHOD(Public, void, ClearChoice, ()),
    METHOD(Public, bool, IsCurrent, (int32_t index)),
    METHOD(Public | SpecialName, int32_t, get_CurrentIndex, ()),
    METHOD(Public, DorodEngine::Vector2_v, GetItemOffset, (int32_t index)),
    METHOD(Public, bool, IsScrolling, ()),
    METHOD(Public, bool, IsFlicking, ()),
    METHOD(Public | SpecialName, PickerFocusEffect_o*, get_FocusEffect, ()),
    CPP(float Speed();));
} // namespace SpaceShooter
