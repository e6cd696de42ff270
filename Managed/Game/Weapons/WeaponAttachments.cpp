/*
 * Turns a weapon trigger's start, shot and stop events into a shrinking flash, a held sound or a
 * one-off sound. Each component's Start calls Attach, which adds its handlers to the trigger's
 * delegates, so control then comes from the trigger. Only the flash needs frame updates: its
 * handlers put a state into the machine, and Update runs it until UpdateFlash or the stop event
 * clears it.
 */
#include "Managed/Game/Weapons/WeaponAttachments.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/WeaponTrigger.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

constexpr float kFlashTime = 0.15f;
constexpr float kFlashEndScale = 0.2f;

// The source's trigger gets the attachment's three handlers.
template <class T> void Attach(T* self)
{
    if (!Alive(self->source))
        self->source = self->get_gameObject();
    WeaponTrigger_o* trigger = DorodEngine::GameObject_GetComponentOf<WeaponTrigger_o>(self->source);
    if (!Alive(trigger))
        return;
    // The handlers are looked up by name and parameter count, so these strings must follow
    // DOROD_TRIGGER_HANDLERS: five parameters for the shot, none for the other two.
    vo::ClassInfo* klass = T::vo_Class();
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&trigger->onStart),
                 TriggerCallback_o::New(self, vo::ClassGetMethod(klass, "OnTriggerStart", 0)));
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&trigger->onShot),
                 ValueCallback_o::New(self, vo::ClassGetMethod(klass, "OnTriggerShot", 5)));
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&trigger->onStop),
                 TriggerCallback_o::New(self, vo::ClassGetMethod(klass, "OnTriggerStop", 0)));
}

bool HasText(vo::Vo2ZozString* text)
{
    return text != nullptr && vo::StringLength(text) > 0;
}
} // namespace

// ---- MuzzleFlash

void MuzzleFlash_o::Awake()
{
    // Without a prefab flash stays null; the later steps test it, and the flash's timing runs all
    // the same.
    if (!Alive(flashPrefab))
        return;
    flash = DorodEngine::Object_InstantiateOf<GameObject_o>(flashPrefab);
    DorodEngine::Transform_o* t = flash->get_transform();
    t->SetParent(get_transform());
    t->set_localPosition(Vector3_v{0.0f, 0.0f, 0.0f});
    flash->SetActive(false);
}

void MuzzleFlash_o::Start()
{
    Attach(this);
}

void MuzzleFlash_o::Update()
{
    machine.Update();
}

void MuzzleFlash_o::OnTriggerStart()
{
    // A shot during a running flash does not restart it: with shots 0.1 s apart, the second falls
    // inside the 0.15 s and changes nothing.
    if (!flashing)
        machine.SetState(StateAction_o::New(this, vo::ClassGetMethod(vo_Class(), "BeginFlash", 0)),
                         StateAction_o::New(this, vo::ClassGetMethod(vo_Class(), "UpdateFlash", 0)));
}

bool MuzzleFlash_o::OnTriggerShot(int32_t, GameObject_o*, GameObject_o*, Vector3_v, float)
{
    OnTriggerStart();
    return true;
}

void MuzzleFlash_o::OnTriggerStop()
{
    if (Alive(flash))
        flash->SetActive(false);
    // UpdateFlash no longer runs once the machine is cleared, so the flag is dropped here; left
    // set, it would block the flash of the next press.
    flashing = false;
    machine.Clear();
}

void MuzzleFlash_o::BeginFlash()
{
    flashing = true;
    flashStart = DorodEngine::Time_o::get_time();
    if (Alive(flash))
    {
        flash->SetActive(true);
        flash->get_transform()->set_localScale(Vector3_v{1.0f, 1.0f, 1.0f});
    }
}

void MuzzleFlash_o::UpdateFlash()
{
    const float x = (DorodEngine::Time_o::get_time() - flashStart) / kFlashTime;
    // Halfway, at 0.075 s, x is 0.5 and the scale 1 - 0.8 x 0.5 = 0.6. The clamp makes a long last
    // frame end at exactly 0.2.
    const float s = 1.0f + (kFlashEndScale - 1.0f) * std::clamp(x, 0.0f, 1.0f);
    if (Alive(flash))
        flash->get_transform()->set_localScale(Vector3_v{s, s, s});
    if (x < 1.0f)
        return;
    flashing = false;
    machine.Clear();
}

// ---- WeaponLoopSound

void WeaponLoopSound_o::Start()
{
    Attach(this);
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        sound = audio->CreateSound(soundPath);
}

void WeaponLoopSound_o::OnDestroy()
{
    // At the end of a scene the audio service may go before this component, so its existence is
    // asked before the instance is fetched.
    if (Singleton<GameAudio_o>::get_Exists() && sound != nullptr)
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
    sound = nullptr;
}

void WeaponLoopSound_o::OnTriggerStart()
{
    if (sound == nullptr)
        return;
    // Set before Play at each press, because the same instance still holds the stop value from the
    // press before.
    if (parameter != nullptr && HasText(parameter->name))
        sound->SetParameter(parameter->name, parameter->startValue);
    sound->Play();
}

bool WeaponLoopSound_o::OnTriggerShot(int32_t, GameObject_o*, GameObject_o*, Vector3_v, float)
{
    return true;
}

void WeaponLoopSound_o::OnTriggerStop()
{
    if (sound == nullptr)
        return;
    if (parameter != nullptr && HasText(parameter->name))
        sound->SetParameter(parameter->name, parameter->stopValue);
    else
        sound->Stop();
}

// ---- WeaponShotSound

void WeaponShotSound_o::Start()
{
    Attach(this);
}

// Empty, but needed: Attach looks up all three handlers on each attachment type.
void WeaponShotSound_o::OnTriggerStart()
{
}

bool WeaponShotSound_o::OnTriggerShot(int32_t, GameObject_o*, GameObject_o*, Vector3_v, float)
{
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlaySound(soundPath);
    return true;
}

void WeaponShotSound_o::OnTriggerStop()
{
}
} // namespace SpaceShooter
