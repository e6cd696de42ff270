// SpaceShooter.TouchPicker: an on-screen button pressed by touching it. Its
// game object carries the 2D collider that is the touch area in world space;
// graphic is the button's picture, tinted white at alpha 128/255 while
// pressed and 32/255 while released.
//
// - Start: only in control mode 1 (RemoteContent) does the button take the
//   main camera and its collider; in any other mode it switches its game
//   object off for good.
// - Update: a touch over the collider (FindTouch) presses the button, none
//   releases it; SetPressed runs only on a change.
// - GetValue(id): the value of the most recently pressed button of that id
//   (the pressed list is kept most recent first), 0 when none of that id is
//   pressed. A button that is disabled or destroyed while pressed leaves the
//   list, so nothing reads a button that is gone.
// - FindTouch(camera, collider): the index of the frame's first touch, in
//   any phase, whose point (x, y, 1) turned into the world lies in the
//   collider; -1 for none (or without a camera or collider).
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Graphic.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct TouchPicker_o;
using TouchPickerList = vo::List<TouchPicker_o*>;

VO_MANAGED_CLASS(TouchPicker, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, id),
    FIELD(Public, float, value),
    FIELD(Public, DorodEngine::UI::Graphic_o*, graphic),
    FIELD(Private | NonSerialized, DorodEngine::Camera_o*, worldCamera),
    FIELD(Private | NonSerialized, DorodEngine::Collider2D_o*, area),
    FIELD(Private | NonSerialized, bool, pressed),
    STATIC_FIELD(Private, TouchPickerList*, s_Pressed, TouchPickerList::New()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public | SpecialName, float, get_Value, ()),
    METHOD(Public | SpecialName, bool, get_Pressed, ()),
    STATIC_METHOD(Public, float, GetValue, (int32_t buttonId)),
    METHOD(Public, void, SetPressed, (bool isPressed)),
    STATIC_METHOD(Public, int32_t, FindTouch, (DorodEngine::Camera_o * camera, DorodEngine::Collider2D_o* collider)),
    METHOD(Public, bool, IsTouched, ()),
    CPP(void Forget();));
} // namespace SpaceShooter
