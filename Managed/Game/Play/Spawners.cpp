/*
 * Spawns homing missiles, impact effects and fields of scattered pieces. For a missile, the
 * spawner adds its Spawn method to the trigger's event in Awake and creates its pool handle in
 * Start; a call to Spawn then packs its arguments into a request object, whose Configure the
 * handle receives as a callback to set up the spawned object. Impact effects and scatter fields
 * are instantiated directly, without the pool. Missiles and impact effects go under the director's
 * spawn root, scattered pieces under their own field.
 */
#include "Managed/Game/Play/Spawners.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Effects/ParticleEffects.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Play/HomingMovers.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::GameObject_o;

using DorodEngine::Random_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

namespace
{
// Null without a director; the callers pass that straight on to SetParent.
Transform_o* SpawnRootOrNull()
{
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot() : nullptr;
}

IEntityLink_o* LinkOn(GameObject_o* go)
{
    return DorodEngine::Object_o::op_Implicit(go) ? DorodEngine::GameObject_GetComponentOf<IEntityLink_o>(go) : nullptr;
}
} // namespace

// Works from the arguments stored in the request. The spawner is tested again here, and without it
// or a missile component the aim and the pose are left alone, but the owner is still passed on.
void MissileRequest_o::Configure(GameObject_o* spawned)
{
    if (!DorodEngine::Object_o::op_Implicit(spawned))
        return;
    Transform_o* t = spawned->get_transform();
    t->SetParent(SpawnRootOrNull());
    HomingMissile_o* missile = DorodEngine::GameObject_GetComponentOf<HomingMissile_o>(spawned);
    if (DorodEngine::Object_o::op_Implicit(missile) && DorodEngine::Object_o::op_Implicit(spawner))
    {
        if (kind == 2)
            missile->targetPoint = Vector3_v{x, y, z};
        else if (kind == 1)
        {
            // The position is copied once, so the point does not follow a moving target. If the
            // target is gone, the missile keeps the targetPoint it already had.
            if (DorodEngine::Object_o::op_Implicit(target))
                missile->targetPoint = target->get_transform()->position();
        }
        else if (kind == 0)
        {
            const Vector3_v direction = GameUtil_o::AngleToVector(Random_o::Range(0.0f, 360.0f));
            // Uniform in distance, not in area, so points crowd towards the centre: half the
            // distances are below 1.35, a circle with a quarter of the full area.
            const float distance = Random_o::Range(0.0f, 2.7f);
            missile->targetPoint = Vector3_v{direction.x * distance, direction.y * distance, direction.z * distance};
        }
        missile->timeScalePercent = spawner->speedPercent;
        Transform_o* from = spawner->get_transform();
        t->set_position(from->position());
        // A spread of 10 on a spawner turned to 90 gives an angle between 80 and 100.
        t->set_eulerAngles(
            Vector3_v{0.0f, 0.0f, from->eulerAngles().z + Random_o::Range(-spawner->spread, spawner->spread)});
    }
    IEntityLink_o* sourceLink = LinkOn(source);
    IEntityLink_o* ownLink = LinkOn(spawned);
    // Both objects need a link. The source's owner is then handed to the spawned object's link
    // through the interface's method 0, so the order of methods in IEntityLink matters here.
    if (sourceLink != nullptr && ownLink != nullptr)
        vo::CallInterface<void(vo::Vo2ZozObject*)>(ownLink, IEntityLink_o::vo_Class(), 0,
                                                   IEntityLink_GetOwner(sourceLink));
}

void MissileSpawner_o::Awake()
{
    trigger = GetComponent<SpawnTrigger_o>();
    // Combine keeps the handlers already on the event. Spawn is looked up by name and its 6
    // parameters, so a change to either has to be made here as well.
    if (DorodEngine::Object_o::op_Implicit(trigger))
        trigger->spawnRequested = SpawnRequestEvent_o::Combine(
            trigger->spawnRequested,
            SpawnRequestEvent_o::New(this, vo::ClassGetMethod(MissileSpawner_o::vo_Class(), "Spawn", 6)));
}

void MissileSpawner_o::Start()
{
    reserve = vo::New<PoolHandle_o>(prefab, 10);
}

// Returns false without a prefab or before Start has made the reserve, which can happen as the
// event is hooked up in Awake. True means only that the request was passed on: Configure gives up
// quietly if it gets no object.
bool MissileSpawner_o::Spawn(int32_t kind, GameObject_o* source, GameObject_o* target, float x, float y, float z)
{
    if (!DorodEngine::Object_o::op_Implicit(prefab) || reserve == nullptr)
        return false;
    MissileRequest_o* request = vo::New<MissileRequest_o>();
    request->kind = kind;
    request->source = source;
    request->target = target;
    request->x = x;
    request->y = y;
    request->z = z;
    request->spawner = this;
    reserve->Spawn(TaskCallback_o::New(request, vo::ClassGetMethod(MissileRequest_o::vo_Class(), "Configure", 1)));
    return true;
}

// The effect, the sound and the shake are independent: a missing prefab or hit object skips only
// the effect.
void ImpactEffect_o::Handle(GameObject_o* hitObject)
{
    if (DorodEngine::Object_o::op_Implicit(effectPrefab) && DorodEngine::Object_o::op_Implicit(hitObject))
    {
        Transform_o* hit = hitObject->get_transform();
        const Vector3_v at = hit->position();
        // The turn follows from where the hit object stands, not from its own rotation.
        const DorodEngine::Quaternion_v turn =
            DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, GameUtil_o::Angle360(at) + 90.0f);
        auto* copy = static_cast<GameObject_o*>(DorodEngine::Object_o::Instantiate(effectPrefab, at, turn));
        if (DorodEngine::Object_o::op_Implicit(copy))
        {
            copy->get_transform()->SetParent(SpawnRootOrNull());
            ParticleScaler_o* scaler = DorodEngine::GameObject_GetComponentOf<ParticleScaler_o>(copy);
            // A local x scale of 0.4 gives 0.7; Lerp clamps, so the result stays within 0.5..1.
            if (scaleBySource && DorodEngine::Object_o::op_Implicit(scaler))
                scaler->scale = DorodEngine::Mathf_v::Lerp(0.5f, 1.0f, hit->localScale().x);
        }
    }
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (DorodEngine::Object_o::op_Implicit(audio))
        audio->PlaySound(soundPath);
    if (shakeStrength > 0.0f && Singleton<GameDirector_o>::get_Exists())
    {
        CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake();
        if (shake != nullptr)
            shake->Shake(shakeStrength);
    }
}

// A power above 1 pulls the results towards min: over 0..1 with power 2, a draw of 0.5 becomes
// 0.25. Power 1 leaves them uniform.
float ScatterField_o::BiasedRandom(float min, float max, float power)
{
    return (max - min) * std::pow(Random_o::get_value(), power) + min;
}

void ScatterField_o::Start()
{
    Build();
}

void ScatterField_o::Build()
{
    // The count comes from the data: a huge one would build for ever.
    if (pieceCount > kMaxPieces)
        DorodEngine::Debug::LogWarning(
            vo::Format("ScatterField \"{0}\": {1} pieces are more than {2}; none are built", get_name(), pieceCount,
                       kMaxPieces),
            this);
    else
    {
        Transform_o* own = get_transform();
        // Counts tries, not pieces: a missing template or a failed copy uses one up. A count of
        // zero or less builds nothing.
        for (int32_t i = 1; static_cast<float>(i - 1) < pieceCount; ++i)
        {
            GameObject_o* source = Random_o::get_value() < chanceA ? templateA : templateB;
            if (!DorodEngine::Object_o::op_Implicit(source))
                continue;
            auto* piece = static_cast<GameObject_o*>(DorodEngine::Object_o::Instantiate(source));
            if (!DorodEngine::Object_o::op_Implicit(piece))
                continue;
            // The templates are switched off at the end of Build, and a copy of an inactive object
            // starts inactive, so a repeated Build depends on this.
            piece->SetActive(true);
            Transform_o* t = piece->get_transform();
            t->SetParent(own, false);
            const float ax = BiasedRandom(0.0f, 360.0f, 1.0f);
            const float ay = BiasedRandom(0.0f, 360.0f, 1.0f);
            const float az = BiasedRandom(0.0f, 360.0f, 1.0f);
            const Vector3_v d = DorodEngine::Quaternion_v::Euler(ax, ay, az) * Vector3_v{1.0f, 0.0f, 0.0f};
            // Squaring the draw crowds the pieces towards the middle: half of them get a distance
            // below a quarter of the radius.
            const float l = BiasedRandom(0.0f, 1.0f, 2.0f);
            // Flattens the field towards its rim: the factor reaches up to 2 at l = 0, up to 0.5
            // at l = 0.5 and is 0 at l = 1. The growing power also makes small values likelier
            // further out.
            const float stretchY = BiasedRandom(0.0f, 1.0f, 2.0f * l + 1.0f) * 2.0f * (1.0f - l) * (1.0f - l);
            const float k = l * radius;
            t->set_localPosition(Vector3_v{d.x * k, d.y * stretchY * k, d.z * 0.3f * k});
            t->set_localEulerAngles(Vector3_v{0.0f, 0.0f, Random_o::Range(0.0f, 72.0f)});
        }
    }
    // Done after the loop, which copies from the templates, and also when the count was too large,
    // so the templates themselves do not stay visible.
    if (DorodEngine::Object_o::op_Implicit(templateA))
        templateA->SetActive(false);
    if (DorodEngine::Object_o::op_Implicit(templateB))
        templateB->SetActive(false);
}
} // namespace SpaceShooter
