// SpaceShooter.UiPopup: the base of the menus' popups. Open stores the id
// and hands the opening record to the subclass's set-up (OnSetup), then
// runs its open step (OnOpen); a subclass calls ShowStep when it is ready
// to appear (the base activates its object). Close raises the closed
// callback with the popup, clears it and gives the object back to the
// object pool (which destroys an object of no pool).
//
// As a pooled task the popup also has a begin operation (Begin, virtual,
// empty here): run once a life, by the pool's spawn message that follows the
// opener's set-up, or by the start message for one placed in a scene.
// Continue (virtual) raises continued, which lets the sequence that opened
// the popup move on. popupId is -1 until the popup is first opened.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct UiPopup_o;
// UiPopupClosed: void (UiPopup popup).
VO_MANAGED_DELEGATE(UiPopupClosed, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(UiPopup_o*));

VO_MANAGED_CLASS(UiPopup, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, popupId, -1),
    FIELD(Public | NonSerialized, UiPopupClosed_o*, closed),
    FIELD(Public | NonSerialized, UiPopupClosed_o*, continued),
    // Begin ran in this life (cleared by Close).
    FIELD(Public | NonSerialized, bool, begun),
    METHOD(Public, void, Open, (int32_t id, vo::Vo2ZozObject* record)),
    METHOD(Public | Virtual | NewSlot, void, OnSetup, (vo::Vo2ZozObject * record)),
    METHOD(Public | Virtual | NewSlot, void, OnOpen, ()),
    METHOD(Public | Virtual | NewSlot, void, ShowStep, ()),
    METHOD(Public | Virtual | NewSlot, void, Close, ()),
    METHOD(Public | Virtual | NewSlot, void, Begin, ()),
    METHOD(Public | Virtual | NewSlot, void, Continue, ()),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, OnSpawned, ()),
    CPP(void OnSetupVirtual(vo::Vo2ZozObject* record); void OnOpenVirtual(); void ShowStepVirtual();
        void CloseVirtual(); void BeginVirtual(); void ContinueVirtual(); void BeginOnce();));
} // namespace SpaceShooter
