/*
 * Connects the hit, begin and end callbacks of a ProjectileSource, or plain per-frame trigger
 * calls, to item drops and unit effects. The handlers are added at start to whatever the source
 * already holds, so a source must be on the same object by then. The relay and the triggered
 * effect both get their effect from MakeEffectCopy, which leaves the copy inactive under the spawn
 * root, and they begin it with their own transform. The triggered effect keeps two flags, pulse
 * for a request not yet used up by Update and playing for a begun effect.
 */
#include "Managed/Game/Play/UnitEffects.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Transform_o;

namespace
{
template <class D, class T> D* EffectHandler(T* self, const char* name, int32_t arguments)
{
    // The method is found by name and argument count, so both must match the declaration in the
    // class: OnHit takes 2, OnBegin and OnEnd take 0.
    return D::New(self, vo::ClassGetMethod(T::vo_Class(), name, arguments));
}
} // namespace

void HitDropper_o::Start()
{
    source = DorodEngine::GameObject_GetComponentOf<ProjectileSource_o>(get_gameObject());
    if (Object_o::op_Implicit(source))
        source->onHit = ProjectileHit_o::Combine(source->onHit, EffectHandler<ProjectileHit_o>(this, "OnHit", 2));
}

bool HitDropper_o::OnHit(vo::Vo2ZozObject*, GameObject_o* hitObject)
{
    if (!Object_o::op_Implicit(drops) || !Object_o::op_Implicit(hitObject))
        return false;
    GameObject_o* dropped = drops->Drop(hitObject->get_transform()->position());
    if (Object_o::op_Implicit(dropped))
        GameLog_o::Log(vo::Concat("HitDropper: ", get_name(), " drops ", dropped->get_name(), " where it hit ",
                                  hitObject->get_name()));
    // True means that a dropper was asked about a real hit, even when it dropped nothing.
    return true;
}

GameObject_o* EffectRelay_o::MakeEffectCopy(GameObject_o* prefab, Transform_o* at)
{
    if (!Object_o::op_Implicit(prefab))
        return nullptr;
    auto* copy = static_cast<GameObject_o*>(Object_o::Instantiate(prefab, at->position(), at->rotation()));
    if (!Object_o::op_Implicit(copy))
        return nullptr;
    Transform_o* root = Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot()
                                                                : nullptr;
    // The copy already has its world place from Instantiate. Without a director the root is null
    // and the copy gets no parent.
    copy->get_transform()->SetParent(root);
    copy->SetActive(false);
    return copy;
}

void EffectRelay_o::Start()
{
    // Done before the source is looked up, so the copy exists even on an object without a source.
    effectInstance = MakeEffectCopy(effectPrefab, get_transform());
    if (effectInstance != nullptr)
    {
        effect = DorodEngine::GameObject_GetComponentOf<IUnitEffect_o>(effectInstance);
        effectValue = DorodEngine::GameObject_GetComponentOf<IEffectValue_o>(effectInstance);
    }
    auto* source = DorodEngine::GameObject_GetComponentOf<ProjectileSource_o>(get_gameObject());
    if (!Object_o::op_Implicit(source))
        return;
    source->onBegin = DorodEngine::DorodAction_o::Combine(
        source->onBegin, EffectHandler<DorodEngine::DorodAction_o>(this, "OnBegin", 0));
    source->onHit = ProjectileHit_o::Combine(source->onHit, EffectHandler<ProjectileHit_o>(this, "OnHit", 2));
    source->onEnd =
        DorodEngine::DorodAction_o::Combine(source->onEnd, EffectHandler<DorodEngine::DorodAction_o>(this, "OnEnd", 0));
}

void EffectRelay_o::OnDestroy()
{
    // The copy hangs under the spawn root and not under this object, so it wouldn't go away with
    // it.
    if (Object_o::op_Implicit(effectInstance))
        Object_o::Destroy(effectInstance);
}

void EffectRelay_o::OnBegin()
{
    BeginUnitEffect(effect, get_transform());
}

bool EffectRelay_o::OnHit(vo::Vo2ZozObject*, GameObject_o* hitObject)
{
    IEffectValue_o* hitValue =
        Object_o::op_Implicit(hitObject) ? DorodEngine::GameObject_GetComponentOf<IEffectValue_o>(hitObject) : nullptr;
    // The value passes only when both the hit object and the copy carry one; the hit counts as
    // handled either way.
    if (hitValue != nullptr && effectValue != nullptr)
        SetEffectValue(effectValue, GetEffectValue(hitValue));
    return true;
}

void EffectRelay_o::OnEnd()
{
    EndUnitEffect(effect);
}

void TriggeredEffect_o::Start()
{
    GameObject_o* copy = EffectRelay_o::MakeEffectCopy(effectPrefab, get_transform());
    if (copy != nullptr)
        effect = DorodEngine::GameObject_GetComponentOf<IUnitEffect_o>(copy);
}

bool TriggeredEffect_o::Trigger()
{
    // Repeated calls only renew the pulse; the effect begins on the first call, at once and
    // without waiting for Update.
    pulse = true;
    if (!playing)
    {
        playing = true;
        BeginUnitEffect(effect, get_transform());
    }
    return true;
}

bool TriggeredEffect_o::Trigger(GameObject_o*)
{
    return Trigger();
}

void TriggeredEffect_o::Update()
{
    if (continuous)
    {
        pulse = true;
        // While playing, the pulse is cleared and the method leaves early. Once continuous is
        // switched off, the next Update therefore finds playing without a pulse and ends the
        // effect.
        if (playing)
        {
            pulse = false;
            return;
        }
        playing = true;
        BeginUnitEffect(effect, get_transform());
    }
    // Uses up the pulse set since the last Update. Triggered in frame 1 but not in frame 2, the
    // effect survives the first Update and ends in the second.
    if (pulse)
        pulse = false;
    else if (playing)
    {
        playing = false;
        EndUnitEffect(effect);
    }
}
} // namespace SpaceShooter
