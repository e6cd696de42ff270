/*
 * Opens a list of popups one at a time, each doing one job with its step's number before letting
 * the sequence go on. OpenNext copies a prefab, hooks up the continue handler and opens the copy;
 * the popup's ContinueVirtual leads back to OnPopupContinued, which marks it done and calls
 * OpenNext again. A popup that continues from its Begin therefore runs the next OpenNext inside
 * the current one, so state has to be set before each such call. Closing waits for the popup's own
 * Update, and two popups can overlap briefly.
 */
#include "Managed/Game/Effects/ValuePopups.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Entity/PooledTasks.h"
#include "Managed/Game/Menus/PopupArgs.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Tube/TunnelScroller.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Color_v;
using DorodEngine::GameObject_o;

// Leaves *value untouched when the record is of another type. The OnSetup methods ignore the
// result, so the field then keeps what it held, such as a fadeDuration set on the prefab.
bool ValueOf(vo::Vo2ZozObject* record, float* value)
{
    if (PopupValue_o* v = vo::As<PopupValue_o>(record))
    {
        *value = v->value;
        return true;
    }
    return false;
}

// Every object with the tunnel tag, in the order the scene gives them.
template <class Visit> void ForEachTunnel(Visit visit)
{
    // The colour popup finds its tunnel through this tag as well, so changing the speed popup's
    // static affects both. Dead objects and those without a scroller are skipped; a visitor
    // returning false ends the walk.
    vo::Vo2ZozArray* found = GameObject_o::FindGameObjectsWithTag(TunnelSpeedPopup_o::vo_GetStatics()->tunnelTag);
    auto* objects = static_cast<vo::Array<GameObject_o*>*>(found);
    const uintptr_t n = objects != nullptr ? objects->maxLength : 0;
    for (uintptr_t i = 0; i < n; ++i)
    {
        GameObject_o* go = objects->At(i);
        if (!Alive(go))
            continue;
        TunnelScroller_o* tunnel = DorodEngine::GameObject_GetComponentOf<TunnelScroller_o>(go);
        if (Alive(tunnel) && !visit(tunnel))
            return;
    }
}
} // namespace

// ---- AudioValuePopup

void AudioValuePopup_o::OnSetup(vo::Vo2ZozObject* record)
{
    ValueOf(record, &value);
}

void AudioValuePopup_o::Begin()
{
    // Flags are reset before ContinueVirtual, because the sequence answers that call with
    // RequestClose. Clearing done afterwards would lose the request and leave the popup open.
    active = true;
    done = false;
    // Without an audio manager the value is dropped, but the sequence still goes on.
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ApplyValueToTarget(static_cast<int32_t>(value));
    ContinueVirtual();
}

void AudioValuePopup_o::Update()
{
    // Closing happens here because RequestClose can arrive while Begin is still running. Dropping
    // active first makes the close happen once per use.
    if (active && done)
    {
        active = false;
        CloseVirtual();
    }
}

void AudioValuePopup_o::RequestClose()
{
    done = true;
}

bool AudioValuePopup_o::QueryFlag()
{
    return false;
}

// ---- TunnelColorPopup

void TunnelColorPopup_o::OnSetup(vo::Vo2ZozObject* record)
{
    ValueOf(record, &fadeDuration);
}

void TunnelColorPopup_o::Begin()
{
    active = true;
    done = false;
    tunnel = nullptr;
    // Returning false stops at the first live tunnel; the pointer was cleared above so that a
    // reused popup can't keep an old one.
    ForEachTunnel([this](TunnelScroller_o* found) {
        tunnel = found;
        return false;
    });
    if (tunnel == nullptr)
    {
        ContinueVirtual();
        return;
    }
    vo::ClassInfo* klass = vo_Class();
    // The state's methods are looked up by name and argument count, so renaming EnterFade or
    // UpdateFade means changing these strings too.
    machine.SetState(StateAction_o::New(this, vo::ClassGetMethod(klass, "EnterFade", 0)),
                     StateAction_o::New(this, vo::ClassGetMethod(klass, "UpdateFade", 0)));
}

void TunnelColorPopup_o::EnterFade()
{
    startTime = DorodEngine::Time_o::get_time();
    startColor = tunnel->GetColor();
}

void TunnelColorPopup_o::UpdateFade()
{
    // A tunnel destroyed during the fade ends the wait without touching storedTunnelColor.
    if (!Alive(tunnel))
    {
        machine.Clear();
        ContinueVirtual();
        return;
    }
    const float elapsed = DorodEngine::Time_o::get_time() - startTime;
    // A fade of no length is over at once.
    const float d = fadeDuration > 0.0f ? elapsed / fadeDuration : 1.0f;
    auto* statics = vo_GetStatics();
    // Read before the end of the fade overwrites the stored colour, so the two swap: a red tunnel
    // with blue stored fades to blue and leaves red stored for the next such fade. Halfway, say
    // 1.5 s of 3, d is 0.5.
    const Color_v to = useStoredColor ? statics->storedTunnelColor : targetColor;
    const Color_v c = Color_v::Lerp(startColor, to, d);
    tunnel->SetColor(c.r, c.g, c.b, c.a);
    if (d >= 1.0f)
    {
        // Stored only when the fade completes, and before ContinueVirtual, which may already start
        // the next step.
        statics->storedTunnelColor = startColor;
        ContinueVirtual();
    }
}

void TunnelColorPopup_o::Update()
{
    if (!active)
        return;
    machine.Update();
    // Checked after the machine has run: a fade ending in this update continues, gets its
    // RequestClose and closes in the same pass.
    if (done)
    {
        active = false;
        CloseVirtual();
    }
}

void TunnelColorPopup_o::RequestClose()
{
    machine.Clear();
    done = true;
}

bool TunnelColorPopup_o::QueryFlag()
{
    return false;
}

// ---- TunnelSpeedPopup

void TunnelSpeedPopup_o::OnSetup(vo::Vo2ZozObject* record)
{
    ValueOf(record, &value);
}

void TunnelSpeedPopup_o::Begin()
{
    active = true;
    done = false;
    ForEachTunnel([this](TunnelScroller_o* tunnel) {
        // Returning true carries on to the next tunnel, unlike the colour popup's visitor.
        tunnel->speed = value;
        return true;
    });
    ContinueVirtual();
}

void TunnelSpeedPopup_o::Update()
{
    if (active && done)
    {
        active = false;
        CloseVirtual();
    }
}

void TunnelSpeedPopup_o::RequestClose()
{
    done = true;
}

bool TunnelSpeedPopup_o::QueryFlag()
{
    return false;
}

// ---- WaitReadyPopup

void WaitReadyPopup_o::Begin()
{
    active = true;
    done = false;
    hasContinued = false;
    elapsed = 0.0f;
}

void WaitReadyPopup_o::Update()
{
    if (active && !hasContinued)
    {
        elapsed += DorodEngine::Time_o::get_deltaTime();
        // The listeners are asked only after the delay has passed. If one isn't ready, elapsed
        // stays above readyDelay and the question is put again next update; hasContinued stops it
        // after the first yes.
        if (elapsed >= readyDelay && PlainSingleton<EventHub_o>::get_Instance()->AllReadyToContinue())
        {
            ContinueVirtual();
            hasContinued = true;
        }
    }
    if (active && done)
    {
        active = false;
        CloseVirtual();
    }
}

void WaitReadyPopup_o::RequestClose()
{
    done = true;
}

bool WaitReadyPopup_o::QueryFlag()
{
    return false;
}
// ---- StageSequence

void StageSequence_o::Play()
{
    if (running)
        return;
    running = true;
    // OpenNext increments before use, so -1 makes it start at step 0. running must already be
    // true, or a popup continuing at once would be ignored by OnPopupContinued.
    step = -1;
    current = nullptr;
    OpenNext();
}

void StageSequence_o::OpenNext()
{
    const int32_t count = popups != nullptr ? popups->Count() : 0;
    while (++step < count)
    {
        GameObject_o* prefab = popups->At(step);
        // The popup list sets the number of steps; with three popups and two values the third
        // opens with 0.
        const float value = values != nullptr && step < values->Count() ? values->At(step) : 0.0f;
        auto* copy = Alive(prefab) ? vo::As<GameObject_o>(DorodEngine::Object_o::Instantiate(prefab)) : nullptr;
        UiPopup_o* popup = Alive(copy) ? DorodEngine::GameObject_GetComponentOf<UiPopup_o>(copy) : nullptr;
        if (!Alive(popup))
        {
            DorodEngine::Debug::LogError(
                vo::Format("StageSequence \"{0}\": step {1} has no popup to open; passed over", get_name(), step), this);
            if (Alive(copy))
                DorodEngine::Object_o::Destroy(copy);
            continue;
        }
        if (continueHandler == nullptr)
            continueHandler = UiPopupClosed_o::New(
                this, vo::ClassGetMethod(StageSequence_o::vo_Class(), "OnPopupContinued", 1));
        // current and the handler must be in place before Open, since the popup may continue
        // during it. By the time Open returns, step and current may belong to a later popup, so
        // the code below uses only the local copy.
        current = popup;
        popup->continued = continueHandler;
        GameLog_o::Log(vo::Format("StageSequence: {0} {1}", prefab->get_name(), value));
        // A ValuePopup reads its number from the x of an argument record,
        // the value popups from a PopupValue.
        if (vo::As<ValuePopup_o>(popup) != nullptr)
        {
            auto* args = vo::New<PopupArgs_o>();
            args->x = value;
            popup->Open(step, args);
        }
        else
        {
            auto* record = vo::New<PopupValue_o>();
            record->value = value;
            popup->Open(step, record);
        }
        // Opened as a pool hands out its objects: active, so that its begin
        // runs (a popup whose open step shows nothing stays as it was made).
        if (Alive(copy) && !copy->get_activeSelf())
            copy->SetActive(true);
        return;
    }
    running = false;
    current = nullptr;
    GameLog_o::Log(vo::StringNew("StageSequence: done"));
}

void StageSequence_o::OnPopupContinued(UiPopup_o* popup)
{
    // Drops a late or repeated continue from a popup that is no longer current, which would
    // otherwise skip a step.
    if (!running || popup == nullptr || popup != current)
        return;
    // The popup is done with: it closes itself on its next update.
    if (auto* a = vo::As<AudioValuePopup_o>(popup))
        a->RequestClose();
    else if (auto* c = vo::As<TunnelColorPopup_o>(popup))
        c->RequestClose();
    else if (auto* t = vo::As<TunnelSpeedPopup_o>(popup))
        t->RequestClose();
    else if (auto* w = vo::As<WaitReadyPopup_o>(popup))
        w->RequestClose();
    else if (auto* v = vo::As<ValuePopup_o>(popup))
        v->Confirm(); // the shown number is taken: it closes once confirmed
    else
        popup->CloseVirtual();
    OpenNext();
}
} // namespace SpaceShooter
