/*
 * Runs a handful of unrelated scene components from the engine's messages: Awake, OnEnable or
 * Start gathers references and resets timers, and the per-frame step works from those fields. A
 * reference that is missing or dead ends the step early, so a component without its partner idles
 * instead of failing. The depth mover is also driven from outside: its damage callback and Hop
 * write the same depth and velocity that its Update integrates.
 */
#include "Managed/Game/Effects/SmallBehaviours.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/Entity/ShotRegistry.h"
#include "Managed/Game/Hud/CloudSyncDebugPanel.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/SkeletalAnimation/Components/SpriteRegionLoader.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
constexpr const char* kFollowTargetName = "FollowTarget";
constexpr const char* kSpriteSkinName = "SpriteSkin";
// 1.5 x the depth span 16.964602.
constexpr float kApproachFarDepth = 25.446903f;
} // namespace

// ---- TransformFollower

void TransformFollower_o::Awake()
{
    cachedTransform = get_transform();
    DorodEngine::GameObject_o* found = DorodEngine::GameObject_o::Find(vo::StringNew(kFollowTargetName));
    if (Alive(found))
        target = found->get_transform();
}

void TransformFollower_o::OnEnable()
{
    vo::NullCheck(Singleton<ShotRegistry_o>::get_Instance())->RegisterPooled(this);
}

void TransformFollower_o::OnDisable()
{
    // The existence check comes first because the registry may be gone before this object is
    // disabled, and then there is nothing to leave.
    if (Singleton<ShotRegistry_o>::get_Exists())
        Singleton<ShotRegistry_o>::get_Instance()->UnregisterPooled(this);
}

void TransformFollower_o::LateUpdate()
{
    if (!Alive(target))
        return;
    // With both flags on, up is written last, over the rotation that the forward write has just
    // set.
    if (followForward)
        cachedTransform->set_forward(target->forward());
    if (followUp)
        cachedTransform->set_up(target->up());
}

// ---- PersistentObject

void PersistentObject_o::Awake()
{
    DorodEngine::Object_o::DontDestroyOnLoad(get_gameObject());
}

// ---- DepthApproach

void DepthApproach_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    // The handler is looked up by name and parameter count, so renaming OnHit or changing its
    // parameters breaks the subscription without a compile error.
    if (Alive(entity))
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onDamaged),
                     EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnHit", 1)));
}

void DepthApproach_o::OnHit(IEntityLink_o*)
{
    if (!Alive(entity))
        return;
    entity->position.radius = 2.7f;
    entity->position.depth = kApproachFarDepth;
    entity->position.ApplyTo(entity->get_CachedTransform(), true);
}

void DepthApproach_o::Update()
{
    if (!Alive(entity))
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // Depth moves by the old velocity before that is eased. After Hop, a frame of 0.1 s adds 0.5
    // to the depth and leaves velocity at 5 - 2 = 3; -10 is reached 0.75 s after the hop.
    entity->position.depth += velocity * dt;
    velocity = std::max(velocity - acceleration * dt, -10.0f);
    entity->position.depth = std::max(entity->position.depth, 1.0f);
    entity->position.ApplyTo(entity->get_CachedTransform(), true);
}

void DepthApproach_o::Hop()
{
    velocity = 5.0f;
}

// ---- DebugOnlyComponent

void DebugOnlyComponent_o::Awake()
{
    CloudSyncDebugPanel_o* panel = GetComponent<CloudSyncDebugPanel_o>();
    if (!Alive(panel))
        return;
    // Decided once, in Awake: a switch changed later has no effect here, and a missing
    // configuration disables the panel.
    GameConfig_o* config = GameConfig_o::get_Instance();
    panel->set_enabled(Alive(config) && config->AnyDebugSwitch());
}

void DebugOnlyComponent_o::Update()
{
}

// ---- HookBehaviour

void HookBehaviour_o::OnHook()
{
}

// ---- PeriodicBurst

void PeriodicBurst_o::OnEnable()
{
    lastTime = Now();
    wait = firstDelay;
}

void PeriodicBurst_o::Update()
{
    // The wait counts from the frame that played, not from the planned time: a first burst at
    // 120.02 s puts the next at 150.02 s or later.
    if (!Alive(burst) || Now() - lastTime < wait)
        return;
    burst->PlayAt(get_transform()->position());
    lastTime = Now();
    wait = interval;
}

// ---- SpriteSkinBuilder

void SpriteSkinBuilder_o::Start()
{
    skeletonComponent = GetComponent<SkeletalAnimation::SkeletonAnimation_o>();
    if (!Alive(skeletonComponent))
        return;
    SkeletalAnimation::Skeleton_o* skeleton = skeletonComponent->get_Skeleton();
    if (skeleton == nullptr)
        return;
    skin = vo::New<SkeletalAnimation::Skin_o>(vo::StringNew(kSpriteSkinName));
    const int32_t n = entries != nullptr ? static_cast<int32_t>(entries->maxLength) : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        SpriteSkinEntry_o* entry = entries->At(i);
        if (entry == nullptr)
            break;
        DorodEngine::Shader_o* shader = Alive(material) ? material->get_shader() : nullptr;
        auto* loader = vo::New<SkeletalAnimation::SpriteRegionLoader_o>(entry->sprite, shader);
        vo::Vo2ZozString* name = Alive(entry->sprite) ? entry->sprite->get_name() : entry->attachmentName;
        SkeletalAnimation::RegionAttachment_o* attachment = loader->NewRegionAttachment(skin, name, name);
        // The skin files the attachment under the entry's own name, even when the region itself
        // was named after the sprite.
        skin->AddAttachment(skeleton->FindSlotIndex(entry->slotName), entry->attachmentName, attachment);
    }
    skeleton->SetSkin(skin);
}

// ---- LocalDataFile

void LocalDataFile_o::Constructor()
{
    fileName = VO_LITERAL("localdata.json");
    encrypted = false;
}
} // namespace SpaceShooter
