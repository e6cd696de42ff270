// SpaceShooter.PickerCursor: the marker that follows a picker's centred
// entry (easing at ten times the frame time) and shrinks to nothing while
// the list has no current entry. Its animator's "Chosen" and "Visible"
// bools show whether the player has picked the entry. ScaleFor eases the
// marker's size by an offset: full at the entry, none 80 units away, and
// shrinking towards zero while the list is flicked.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/ChoicePicker.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PickerCursor, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, ChoicePicker_o*, picker),
    FIELD(Private | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Private | NonSerialized, DorodEngine::RectTransform_o*, rect),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Follow, ()),
    METHOD(Public, void, MoveTo, (float x, float y)),
    METHOD(Public, void, ScaleFor, (DorodEngine::Vector2_v v)),
    METHOD(Public, void, ShowIdle, ()),
    METHOD(Public, void, Show, ()),
    METHOD(Public, void, ShowChosen, ()),
    CPP(void SetLook(bool chosenLook);));
} // namespace SpaceShooter
