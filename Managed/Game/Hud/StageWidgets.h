// The in-game HUD's value widgets. Each follows one value of the game while
// enabled and stops on disable (only while the director still exists, so
// nothing is touched on the way out).
//
// - StageValueText: the stage record's number as "Stage {0}" (empty for 0
//   or less), on every change of the record.
// - StageMessageText: the level controller's stage announcements, the
//   stage's name (the UI root's text, or the description's own name
//   object) in the announcement's kind text; with autoHide the label hides
//   duration seconds of game time after the latest one.
// - StageCounterText: the stage state's value of kind 5, every frame.
// - IconRow: one icon per life of the unit registry (the icon count),
//   0 to 10, 75 apart; icons are made as needed and never destroyed.
// - StatusText: the director's status line.
// - CoverPanel: the cover's two animator bools, the second before the first.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/StageRecord.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
inline constexpr const char* kStageValueFormat = "Stage {0}";
inline constexpr const char* kStageCounterFormat = "{0}";
inline constexpr int32_t kStageCounterKind = 5;
inline constexpr int32_t kIconRowMax = 10;
inline constexpr float kIconRowSpacing = 75.0f;
inline constexpr const char* kCoverShownParameter = "Shown";
inline constexpr const char* kCoverSecondParameter = "Second";

VO_MANAGED_CLASS(StageValueText, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, label),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnStageChanged, (StageRecord_o * record)),
    METHOD(Public, void, Show, (float value)));

VO_MANAGED_CLASS(StageMessageText, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, autoHide),
    FIELD(Public, float, duration, 3.0f),
    FIELD(Private | NonSerialized, float, hideAt),
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, label),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnStageEvent, (int32_t kind)));

VO_MANAGED_CLASS(StageCounterText, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, label),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()));

using IconRowList = vo::List<DorodEngine::GameObject_o*>;

VO_MANAGED_CLASS(IconRow, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, iconPrefab),
    FIELD(Private | NonSerialized, IconRowList*, icons),
    FIELD(Private | NonSerialized, int32_t, shown),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnCountChanged, (int32_t n)),
    METHOD(Public, void, SetCount, (int32_t n)),
    METHOD(Public | SpecialName, int32_t, get_Shown, ()),
    METHOD(Public | SpecialName, IconRowList*, get_Icons, ()));

VO_MANAGED_CLASS(StatusText, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, label),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, SetText, (vo::Vo2ZozString * text)));

VO_MANAGED_CLASS(CoverPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Animator_o*, animator),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Set, (bool shown, bool second)));
} // namespace SpaceShooter
