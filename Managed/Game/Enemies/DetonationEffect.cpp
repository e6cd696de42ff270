/*
 * Plays a large explosion through one shared, reusable object. Show creates or wakes it and calls
 * Begin, which puts the state machine into the charge; Update then drives the charge, which hands
 * over to the blast when its time is up. The blast changes state outside the object, namely the
 * time scaler's effect factor, so the normal end and a disable both go through RestoreGlobals.
 * Both states share stateStartTime, and each enter action sets it afresh.
 */
#include "Managed/Game/Enemies/DetonationEffect.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Time_o;
using DorodEngine::Vector3_v;

namespace
{
const float kDistortionLimit = 0.92f;

GameDirector_o* DetonationDirector()
{
    return vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
}

// Looks the method up by name with no parameters, so the string must match a parameterless method
// in the class declaration.
StateAction_o* DetonationAction(DetonationEffect_o* effect, const char* method)
{
    return StateAction_o::New(effect, vo::ClassGetMethod(DetonationEffect_o::vo_Class(), method, 0));
}

Vector3_v DetonationUniform(float s)
{
    return Vector3_v{s, s, s};
}

// The distortion component of the camera tagged "MainCamera". The image
// effects bring its type; until then the camera carries none and the tag is
// not looked at (an undefined tag would raise an exception every change).
DorodEngine::Behaviour_o* FindDistortionComponent()
{
    return nullptr;
}
} // namespace

// The prefab matters only while there is no shared instance; a later call with a different prefab
// still shows the existing one.
void DetonationEffect_o::Show(DetonationEffect_o* prefab, DorodEngine::GameObject_o* at)
{
    auto* statics = vo_GetStatics();
    if (!DorodEngine::Object_o::op_Implicit(statics->s_Shared))
    {
        auto* made = static_cast<DorodEngine::GameObject_o*>(
            DorodEngine::Object_o::Instantiate(vo::NullCheck(prefab)->get_gameObject()));
        made->get_transform()->set_parent(DetonationDirector()->get_SpawnRoot());
        // The new object must be inactive here, or the activeSelf test below would take it for a
        // running effect and the first Show would do nothing.
        made->SetActive(false);
        statics->s_Shared = DorodEngine::GameObject_GetComponentOf<DetonationEffect_o>(made);
    }
    DetonationEffect_o* shared = vo::NullCheck(statics->s_Shared);
    if (shared->get_gameObject()->get_activeSelf())
        return;
    shared->get_transform()->set_position(vo::NullCheck(at)->get_transform()->position());
    shared->get_gameObject()->SetActive(true);
    // Begin comes last, because the charge needs the transforms that Initialise caches and an
    // active object whose Update runs.
    shared->Begin();
}

void DetonationEffect_o::Awake()
{
    Initialise();
}

void DetonationEffect_o::Initialise()
{
    cachedTransform = get_transform();
    flashTransform = vo::NullCheck(flashObject)->get_transform();
    ringTransform = vo::NullCheck(ringObject)->get_transform();
}

void DetonationEffect_o::Begin()
{
    DetonationDirector()->ReleaseFinishedSpawns();
    machine.SetState(DetonationAction(this, "EnterCharge"), DetonationAction(this, "UpdateCharge"));
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(startSound);
}

void DetonationEffect_o::Update()
{
    machine.Update();
}

void DetonationEffect_o::OnTransformParentChanged()
{
    ResetGlobals();
}

void DetonationEffect_o::OnDisable()
{
    // Clearing the machine keeps a half-finished charge or blast from resuming when the object is
    // next activated.
    machine.Clear();
    // Calls RestoreGlobals directly: the parked effect still has the spawn root as parent, and
    // ResetGlobals would return early because of it.
    RestoreGlobals();
}

void DetonationEffect_o::ResetGlobals()
{
    // Moving to another parent changes nothing; only the loss of the parent resets.
    if (DorodEngine::Object_o::op_Implicit(get_transform()->get_parent()))
        return;
    RestoreGlobals();
}

void DetonationEffect_o::RestoreGlobals()
{
    // Comes before the director test because it needs no director.
    SetDistortion(0.0f);
    // Also run by a disable at the end of a scene or of the application:
    // the director and the audio manager are used when they still exist,
    // never made for it.
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    director->get_TimeScaler()->SetEffectFactor(1.0f);
    // While the game is paused the audio flag is left as it is.
    if (!director->get_Paused() && Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->SetTargetFlagB(false);
}

void DetonationEffect_o::SpawnCentreDebris()
{
    // Stamping the time makes UpdateBlast wait a full interval before it throws the next piece.
    lastDebrisTime = Time_o::get_time();
    SpawnDebris(0.0f);
}

// Places one piece at distance d from the effect, in a random direction in the x-y plane; d = 0
// puts it at the centre, and z stays that of the effect.
void DetonationEffect_o::SpawnDebris(float d)
{
    if (!DorodEngine::Object_o::op_Implicit(debrisPrefab))
        return;
    auto* piece = static_cast<DorodEngine::GameObject_o*>(DorodEngine::Object_o::Instantiate(debrisPrefab));
    piece->get_transform()->set_parent(DetonationDirector()->get_SpawnRoot());
    const float a = DorodEngine::Random_o::Range(0.0f, 360.0f);
    const Vector3_v direction = GameUtil_o::AngleToVector(a);
    piece->get_transform()->set_position(
        Vector3_v::op_Addition(get_transform()->position(), Vector3_v{d * direction.x, d * direction.y, 0.0f}));
}

void DetonationEffect_o::SetDistortion(float x)
{
    x = GameUtil_o::ClampBetween(x, 0.0f, kDistortionLimit);
    // Compares after clamping, so 1.2 followed by 1.5 counts as unchanged, both being 0.92. As the
    // value is stored even when no component is found, repeating it does not start another lookup.
    if (x == distortion)
        return;
    distortion = x;
    if (!DorodEngine::Object_o::op_Implicit(distortionEffect))
    {
        ++distortionLookups;
        distortionEffect = FindDistortionComponent();
    }
    if (!DorodEngine::Object_o::op_Implicit(distortionEffect))
        return;
    distortionEffect->set_enabled(x > 0.0f);
}

void DetonationEffect_o::EnterCharge()
{
    stateStartTime = Time_o::get_time();
    // Small but above zero, so the first update uses it up: at 60 frames a second, deltaTime is
    // about 0.017 and the first piece appears at once.
    debrisTimer = 0.01f;
    // Zero scale hides the flash and the ring until the blast.
    vo::NullCheck(flashTransform)->set_localScale(Vector3_v{});
    vo::NullCheck(ringTransform)->set_localScale(Vector3_v{});
}

void DetonationEffect_o::UpdateCharge()
{
    const float t = (Time_o::get_time() - stateStartTime) / chargeDuration;
    if (debrisTimer > 0.0f)
        debrisTimer -= Time_o::get_deltaTime();
    if (debrisTimer <= 0.0f)
    {
        SpawnDebris(DorodEngine::Random_o::Range(0.1f, 1.5f));
        // The next interval depends on the progress so far: 0.8 s at the start, 0.7 s at t = 0.5.
        debrisTimer = DorodEngine::Mathf_v::Lerp(0.8f, 0.6f, t);
    }
    vo::NullCheck(DetonationDirector()->get_CameraShake())->Shake(t * 0.05f);
    if (t >= 1.0f)
        machine.SetState(DetonationAction(this, "EnterBlast"), DetonationAction(this, "UpdateBlast"));
}

void DetonationEffect_o::EnterBlast()
{
    stateStartTime = Time_o::get_time();
    SpawnCentreDebris();
    // The curves are applied at 0 here so that the flash, ring and distortion have their starting
    // values before the first UpdateBlast.
    vo::NullCheck(flashTransform)->set_localScale(DetonationUniform(vo::NullCheck(flashScaleCurve)->Evaluate(0.0f)));
    // UpdateBlast relies on this reference and does not look the sprite up again.
    flashSprite = DorodEngine::GameObject_GetComponentOf<DorodEngine::SpriteRenderer_o>(vo::NullCheck(flashObject));
    DorodEngine::Color_v tint = vo::NullCheck(flashSprite)->color();
    tint.a = vo::NullCheck(flashAlphaCurve)->Evaluate(0.0f);
    flashSprite->set_color(tint);
    vo::NullCheck(ringTransform)->set_localScale(DetonationUniform(vo::NullCheck(ringScaleCurve)->Evaluate(0.0f)));
    SetDistortion(vo::NullCheck(distortionCurve)->Evaluate(0.0f));
}

void DetonationEffect_o::UpdateBlast()
{
    const float now = Time_o::get_time();
    const float elapsed = now - stateStartTime;
    const float t = elapsed / blastDuration;
    GameDirector_o* director = DetonationDirector();
    // Tested before the curves are read, so none is evaluated beyond t = 1. The return matters
    // too: going on would set the effect factor again after RestoreGlobals had put it back.
    // SetActive(false) also leads to OnDisable, whose second restore sets the same values.
    if (elapsed > blastDuration)
    {
        machine.Clear();
        RestoreGlobals();
        get_gameObject()->SetActive(false);
        return;
    }
    // With the default 3 s this is a batch every 0.1 s. A frame of 0.25 s still throws one batch,
    // as the time is set to now and missed intervals are not made up.
    if (now - lastDebrisTime > blastDuration / 30.0f)
    {
        const float v = vo::NullCheck(debrisCurve)->Evaluate(t);
        lastDebrisTime = now;
        SpawnDebris(v);
        if (v >= 1.35f)
        {
            // One more piece at the full distance and two scattered between 0.4 and v fill the
            // area inside a wide blast.
            SpawnDebris(v);
            SpawnDebris(DorodEngine::Random_o::Range(0.4f, v));
            SpawnDebris(DorodEngine::Random_o::Range(0.4f, v));
        }
    }
    flashTransform->set_localScale(DetonationUniform(flashScaleCurve->Evaluate(t)));
    // Reading the colour first keeps its red, green and blue; only the alpha follows the curve.
    DorodEngine::Color_v tint = vo::NullCheck(flashSprite)->color();
    tint.a = flashAlphaCurve->Evaluate(t);
    flashSprite->set_color(tint);
    ringTransform->set_localScale(DetonationUniform(ringScaleCurve->Evaluate(t)));
    SetDistortion(distortionCurve->Evaluate(t));
    director->get_TimeScaler()->SetEffectFactor(vo::NullCheck(timeScaleCurve)->Evaluate(t));
    vo::NullCheck(director->get_CameraShake())->Shake(0.08f);
}
} // namespace SpaceShooter
