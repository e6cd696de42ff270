// SpaceShooter.UiPopup: the base of the pooled members of a wave sequence
// and of the menus' popups.
//
// As a sequence member: Setup(index, entry) stores the entry's index and
// hands the entry to the subclass (OnSetup); the sequence calls Activate
// when it releases the member and Finish when it wants it to end; a member
// that answers IsOptional true is never waited for. Close tells the closed
// listeners (the sequence among them) once, drops them, and gives the
// object back to the object pool (which destroys an object of no pool).
// AddClosedListener/RemoveClosedListener combine and remove listeners; a
// combination that is not a UiPopupClosed raises InvalidCastException.
//
// As a popup: Open stores the id and hands the opening record to the
// subclass's set-up (OnSetup(record)), then runs its open step (OnOpen); a
// subclass calls ShowStep when it is ready to appear (the base activates
// its object). As a pooled task the popup also has a begin operation
// (Begin, virtual, empty here): run once a life, by the pool's spawn message
// that follows the opener's set-up, or by the start message for one placed
// in a scene. Continue (virtual) raises continued, which lets the sequence
// that opened the popup move on. index is -1 until the popup is first set
// up or opened.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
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

// One entry of a wave sequence, handed whole to its member: the prefab
// (null entries are skipped), the delay after the previous release, four
// values and a byte the member reads (those that use them read value1), and
// the optional and barrier marks.
VO_MANAGED_STRUCT(WaveEntry, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, float, delay),
    FIELD(Public, int32_t, value0),
    FIELD(Public, int32_t, value1),
    FIELD(Public, int32_t, value2),
    FIELD(Public, int32_t, value3),
    FIELD(Public, uint8_t, valueByte),
    FIELD(Public, bool, optional),
    FIELD(Public, bool, barrier));

VO_MANAGED_CLASS(UiPopup, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, index, -1),
    FIELD(Public | NonSerialized, UiPopupClosed_o*, closedListeners),
    FIELD(Public | NonSerialized, UiPopupClosed_o*, continued),
    // Begin ran in this life (cleared by Close).
    FIELD(Public | NonSerialized, bool, begun),
    METHOD(Public | Virtual | NewSlot, void, OnSetup, (int32_t entryIndex, WaveEntry_v entry)),
    METHOD(Public | Virtual | NewSlot, void, Activate, ()),
    METHOD(Public | Virtual | NewSlot, void, Finish, ()),
    METHOD(Public | Virtual | NewSlot, bool, IsOptional, ()),
    METHOD(Public, void, Setup, (int32_t entryIndex, WaveEntry_v entry)),
    METHOD(Public, void, AddClosedListener, (UiPopupClosed_o * listener)),
    METHOD(Public, void, RemoveClosedListener, (UiPopupClosed_o * listener)),
    METHOD(Public, void, ClearClosedListeners, ()),
    METHOD(Public, void, NotifyClosed, ()),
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
        void CloseVirtual(); void BeginVirtual(); void ContinueVirtual(); void BeginOnce();
        void OnSetupVirtual(int32_t entryIndex, WaveEntry_v entry); void ActivateVirtual(); void FinishVirtual();
        bool IsOptionalVirtual();));
} // namespace SpaceShooter
