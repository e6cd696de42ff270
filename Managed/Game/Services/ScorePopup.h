// SpaceShooter.ScorePopup: a pooled row of digit sprites showing a
// non-negative number for lifetime seconds of game time, then given back to
// the object pool with its digits.
//
// - SetNumber(value): the shown digits go back to the pool; one pooled digit
//   (digitPrefabs[d], ten prefabs for 0 to 9) per decimal digit, children of
//   the popup 0.1 world units apart, the last digit at the largest x:
//   x = (n / 2) * 10 pixels of 0.01 for the last of n digits, 10 less for
//   each digit before it. 123 puts 3 at 0.1, 2 at 0, 1 at -0.1. SetNumber
//   again replaces the digits without restarting the lifetime.
// - Enabling stamps the start; Update gives everything back once lifetime
//   has passed.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using DigitPrefabArray = vo::Array<DorodEngine::GameObject_o*>;
using DigitList = vo::List<DorodEngine::GameObject_o*>;

VO_MANAGED_CLASS(ScorePopup, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DigitPrefabArray*, digitPrefabs),
    FIELD(Public, float, lifetime, 2.0f),
    FIELD(Private | NonSerialized, DigitList*, digits),
    FIELD(Private | NonSerialized, float, startTime),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, root),
    CTOR(Public, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, SetNumber, (int32_t value)),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, ReturnDigits, ()));
} // namespace SpaceShooter
