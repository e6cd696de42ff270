/*
 * Carries a popup or sequence member through set-up, opening, beginning and closing. Entry points
 * such as Setup, Open and BeginOnce reach the overridable steps through the wrappers ending in
 * Virtual, which dispatch on the object's own class so that a subclass's override runs. Close ends
 * the life by clearing the delegates and the begun flag, because the pool may hand the same object
 * out again.
 */
#include "Managed/Game/Menus/UiPopup.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace SpaceShooter
{
void UiPopup_o::OnSetup(int32_t, WaveEntry_v)
{
}

void UiPopup_o::Activate()
{
}

void UiPopup_o::Finish()
{
}

bool UiPopup_o::IsOptional()
{
    return false;
}

void UiPopup_o::Setup(int32_t entryIndex, WaveEntry_v entry)
{
    // Stored before the hand-over, so a subclass's OnSetup can already read index.
    index = entryIndex;
    OnSetupVirtual(entryIndex, entry);
}

namespace
{
// The listeners field holds only UiPopupClosed delegates: what a
// combination of another type leaves there is refused as the cast would.
UiPopupClosed_o* AsClosedListeners(vo::Vo2ZozDelegate* combined)
{
    if (combined != nullptr && combined->klass != UiPopupClosed_o::vo_Class())
        vo::RaiseInvalidCastException(combined->klass, UiPopupClosed_o::vo_Class());
    return static_cast<UiPopupClosed_o*>(combined);
}
} // namespace

void UiPopup_o::AddClosedListener(UiPopupClosed_o* listener)
{
    // Combining returns a new delegate and leaves the old one unchanged, so the result has to be
    // stored back.
    closedListeners = AsClosedListeners(vo::DelegateCombine(closedListeners, listener));
}

void UiPopup_o::RemoveClosedListener(UiPopupClosed_o* listener)
{
    // Removing the last listener yields null, which the cast lets through and NotifyClosed tests
    // for.
    closedListeners = AsClosedListeners(vo::DelegateRemove(closedListeners, listener));
}

void UiPopup_o::ClearClosedListeners()
{
    // Drops the listeners without calling them, unlike Close.
    closedListeners = nullptr;
}

void UiPopup_o::NotifyClosed()
{
    if (closedListeners != nullptr)
        closedListeners->Invoke(this);
}

void UiPopup_o::Open(int32_t id, vo::Vo2ZozObject* record)
{
    index = id;
    // The set-up comes before the open step, so OnOpen can rely on what the record supplied.
    OnSetupVirtual(record);
    OnOpenVirtual();
}

void UiPopup_o::OnSetup(vo::Vo2ZozObject*)
{
}

void UiPopup_o::OnOpen()
{
    // The base appears at once; a subclass that has to wait overrides OnOpen and calls the show
    // step later.
    ShowStepVirtual();
}

void UiPopup_o::ShowStep()
{
    get_gameObject()->SetActive(true);
}

void UiPopup_o::Close()
{
    // Listeners run first, while the object still has its state. Clearing the delegates afterwards
    // keeps the next life from calling this life's opener.
    NotifyClosed();
    closedListeners = nullptr;
    continued = nullptr;
    // Lets Begin run again when the object is reused.
    begun = false;
    // Without a pool nothing can take the object back, so it is destroyed.
    if (Singleton<ObjectPool_o>::get_Exists())
        Singleton<ObjectPool_o>::get_Instance()->Despawn(get_gameObject());
    else
        DorodEngine::Object_o::Destroy(get_gameObject());
}

void UiPopup_o::Begin()
{
}

void UiPopup_o::Continue()
{
    if (continued != nullptr)
        continued->Invoke(this);
}

void UiPopup_o::Start()
{
    BeginOnce();
}

void UiPopup_o::OnSpawned()
{
    BeginOnce();
}

// A newly created pooled object can get both the spawn and the start message, and the flag makes
// the second do nothing. A reused object gets no second start message, so there the spawn message
// does the work.
void UiPopup_o::BeginOnce()
{
    if (begun)
        return;
    // Set before the call, so a Begin that leads back here does not run twice.
    begun = true;
    BeginVirtual();
}

void UiPopup_o::BeginVirtual()
{
    // The lookup runs once, on the first call, and names the base method; CallVirtual then finds
    // the override for this object.
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "Begin");
    vo::CallVirtual<void()>(this, s_Method);
}

void UiPopup_o::ContinueVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "Continue");
    vo::CallVirtual<void()>(this, s_Method);
}

void UiPopup_o::OnSetupVirtual(vo::Vo2ZozObject* record)
{
    // OnSetup has two overloads, and the signature given to FindMethod picks the one that takes a
    // record.
    static const vo::MethodInfo* const s_Method =
        vo::FindMethod<void(vo::Vo2ZozObject*)>(UiPopup_o::vo_Class(), "OnSetup");
    vo::CallVirtual<void(vo::Vo2ZozObject*)>(this, s_Method, record);
}

void UiPopup_o::OnOpenVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "OnOpen");
    vo::CallVirtual<void()>(this, s_Method);
}

void UiPopup_o::ShowStepVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "ShowStep");
    vo::CallVirtual<void()>(this, s_Method);
}

void UiPopup_o::OnSetupVirtual(int32_t entryIndex, WaveEntry_v entry)
{
    static const vo::MethodInfo* const s_Method =
        vo::FindMethod<void(int32_t, WaveEntry_v)>(UiPopup_o::vo_Class(), "OnSetup");
    vo::CallVirtual<void(int32_t, WaveEntry_v)>(this, s_Method, entryIndex, entry);
}

void UiPopup_o::ActivateVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "Activate");
    vo::CallVirtual<void()>(this, s_Method);
}

void UiPopup_o::FinishVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "Finish");
    vo::CallVirtual<void()>(this, s_Method);
}

bool UiPopup_o::IsOptionalVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<bool()>(UiPopup_o::vo_Class(), "IsOptional");
    return vo::CallVirtual<bool()>(this, s_Method);
}

void UiPopup_o::CloseVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "Close");
    vo::CallVirtual<void()>(this, s_Method);
}
} // namespace SpaceShooter
