#include "Managed/Game/Bosses/ChainArm.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;

// Transition -> target of each state, as the arm builds them.
struct ArmStateRow
{
    int32_t id;
    int32_t transitions[6][2];
};
constexpr ArmStateRow kArmStates[] = {
    {1, {{2, 2}}},
    {2, {{2, 2}, {6, 8}, {3, 6}, {4, 4}, {10, 10}, {11, 11}}},
    {8, {{2, 2}, {3, 6}, {4, 4}, {10, 10}, {11, 11}}},
    {6, {{2, 2}, {3, 7}, {10, 10}, {11, 11}}},
    {7, {{2, 2}, {4, 4}, {10, 10}, {11, 11}}},
    {4, {{2, 2}, {5, 5}, {10, 10}, {11, 11}}},
    {5, {{2, 2}, {3, 7}, {10, 10}, {11, 11}}},
    {10, {{2, 2}}},
    {11, {{2, 2}}},
};

UnitState_o* NewArmState(int32_t id, ChainArm_o* arm)
{
    switch (id)
    {
    case 1: return vo::New<ChainArmState1_o>(arm);
    case 2: return vo::New<ChainArmState2_o>(arm);
    case 4: return vo::New<ChainArmState4_o>(arm);
    case 5: return vo::New<ChainArmState5_o>(arm);
    case 6: return vo::New<ChainArmState6_o>(arm);
    case 7: return vo::New<ChainArmState7_o>(arm);
    case 8: return vo::New<ChainArmState8_o>(arm);
    case 10: return vo::New<ChainArmState10_o>(arm);
    default: return vo::New<ChainArmState11_o>(arm);
    }
}
} // namespace

void ChainArm_o::Awake()
{
    body = GetComponent<ChainBody_o>();
    if (Object_o::op_Implicit(body))
        body->Hit = ChainHitHandler_o::New(this, vo::ClassGetMethod(vo_Class(), "OnChainHit", 2));
    needsReset = true;
}

void ChainArm_o::OnEnable()
{
    frozen = false;
    needsReset = true;
}

void ChainArm_o::BuildMachine()
{
    machine = vo::New<UnitStateMachine_o>();
    for (const ArmStateRow& row : kArmStates)
    {
        UnitState_o* state = NewArmState(row.id, this);
        for (const auto& t : row.transitions)
            if (t[0] != 0)
                state->AddTransition(t[0], t[1]);
        machine->AddState(state);
    }
}

void ChainArm_o::Update()
{
    if (needsReset)
    {
        frozen = false;
        needsReset = false;
        if (machine == nullptr)
            BuildMachine();
        machine->ChangeState(1);
    }
    if (frozen || machine == nullptr)
        return;
    machine->Update();
}

void ChainArm_o::SetFrozen(bool value)
{
    frozen = value;
    if (Object_o::op_Implicit(body))
        body->SetFrozen(value);
}

void ChainArm_o::ReturnToIdle()
{
    PerformTransition(2);
}

bool ChainArm_o::get_IsIdle()
{
    return get_StateId() == 2;
}

bool ChainArm_o::get_IsExposed()
{
    return get_StateId() == 8;
}

void ChainArm_o::ExposeIfIdle()
{
    if (get_IsIdle())
        PerformTransition(6);
}

void ChainArm_o::AgitateIfIdle()
{
    if (get_IsIdle())
        PerformTransition(3);
}

void ChainArm_o::Strike(float angle)
{
    StrikeWith(angle, 2.0f, 0.1f);
}

void ChainArm_o::StrikeWith(float angle, float hold, float windup)
{
    if (!acceptsCommands)
        return;
    strikeAngle = angle;
    strikeHold = hold;
    strikeWindup = windup;
    if (get_StateId() != 10)
        PerformTransition(10);
}

void ChainArm_o::SweepStrike(float angle)
{
    if (!acceptsCommands)
        return;
    strikeAngle = angle;
    PerformTransition(11);
}

int32_t ChainArm_o::get_SegmentCount()
{
    return Object_o::op_Implicit(body) ? body->segmentCount : 0;
}

int32_t ChainArm_o::get_StateId()
{
    return machine != nullptr ? machine->get_CurrentStateId() : 0;
}

void ChainArm_o::PerformTransition(int32_t id)
{
    if (machine != nullptr)
        machine->PerformTransition(id);
}

void ChainArm_o::SetSprite(DorodEngine::Sprite_o* sprite)
{
    if (Object_o::op_Implicit(body))
        body->SetSprite(sprite);
}

void ChainArm_o::SetSpriteRange(DorodEngine::Sprite_o* inside, int32_t first, int32_t last,
                                DorodEngine::Sprite_o* outside)
{
    if (Object_o::op_Implicit(body))
        body->SetSpriteRange(inside, first, last, outside);
}

void ChainArm_o::SetHitsEnabled(bool on)
{
    if (Object_o::op_Implicit(body) && Object_o::op_Implicit(body->relay))
        body->relay->acceptsContacts = on;
}

bool ChainArm_o::get_HitsEnabled()
{
    return Object_o::op_Implicit(body) && Object_o::op_Implicit(body->relay) && body->relay->acceptsContacts;
}

void ChainArm_o::ResetSegmentHitPoints()
{
    hitPointsLeft = segmentHitPoints;
}

void ChainArm_o::PlaySound()
{
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(soundPath);
}

DorodEngine::Transform_o* ChainArm_o::get_CachedTransform()
{
    if (!Object_o::op_Implicit(cachedTransform))
        cachedTransform = get_gameObject()->get_transform();
    return cachedTransform;
}

void ChainArm_o::OnChainHit(ChainBody_o*, int32_t amount)
{
    if (!get_HitsEnabled() || hitPointsLeft <= 0)
        return;
    hitPointsLeft -= amount;
    if (damaged != nullptr)
        damaged->Invoke();
    if (hitPointsLeft > 0)
        return;
    hitPointsLeft = segmentHitPoints;
    if (body->segmentCount > 0)
    {
        body->RemoveLast();
        if (body->segmentCount == 0)
            PerformTransition(4);
    }
}

void ChainArmState_o::Constructor(ChainArm_o* owner, int32_t id)
{
    arm = owner;
    set_Id(id);
}

void ChainArmState_o::OnEnter()
{
    enterTime = Now();
    struck = false;
    ChainBody_o* body = DorodEngine::Object_o::op_Implicit(arm->body) ? arm->body : nullptr;
    switch (get_Id())
    {
    case 1:
        arm->SetHitsEnabled(false);
        arm->acceptsCommands = false;
        if (body != nullptr)
            body->SetGrowDuration(0.5f);
        arm->SetSprite(arm->normalSprite);
        break;
    case 2:
        if (body != nullptr)
            body->SetGrowDuration(0.5f);
        arm->SetHitsEnabled(false);
        arm->SetSprite(arm->normalSprite);
        break;
    case 5:
        arm->SetHitsEnabled(false);
        if (body != nullptr)
            body->SetGrowDuration(1.0f);
        arm->SetSprite(arm->normalSprite);
        break;
    case 6:
    case 7:
        arm->SetHitsEnabled(false);
        arm->SetSprite(arm->strikeSprite);
        break;
    case 8:
        arm->SetHitsEnabled(true);
        arm->SetSprite(arm->exposedSprite);
        break;
    case 10:
    case 11:
        arm->SetHitsEnabled(false);
        arm->SetSprite(arm->strikeSprite);
        if (body != nullptr)
            body->StartAngleTween(arm->strikeWindup, arm->strikeAngle);
        break;
    default:
        arm->SetHitsEnabled(false);
        break;
    }
}

void ChainArmState_o::OnLeave()
{
    switch (get_Id())
    {
    case 1:
        arm->acceptsCommands = true;
        arm->ResetSegmentHitPoints();
        break;
    case 5:
        arm->ResetSegmentHitPoints();
        break;
    case 8:
        arm->SetHitsEnabled(false);
        break;
    default:
        break;
    }
}

void ChainArmState_o::CheckTransitions()
{
    const float elapsed = Now() - enterTime;
    switch (get_Id())
    {
    case 4:
        if (elapsed >= 3.0f)
            arm->PerformTransition(5);
        break;
    case 5:
    case 6:
        if (elapsed >= 2.0f)
            arm->PerformTransition(3);
        break;
    case 7:
        if (elapsed >= 1.0f)
            arm->PerformTransition(2);
        break;
    case 8:
        if (elapsed >= 7.0f)
            arm->PerformTransition(3);
        break;
    case 10:
    case 11:
        if (elapsed >= arm->strikeWindup + arm->strikeHold)
            arm->PerformTransition(2);
        break;
    default:
        break;
    }
}

void ChainArmState_o::Tick()
{
    const int32_t id = get_Id();
    if ((id != 10 && id != 11) || struck || Now() - enterTime < arm->strikeWindup)
        return;
    struck = true;
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake(0.1f);
    arm->PlaySound();
}

#define DOROD_CHAIN_ARM_STATE_CTOR(N)                                                                                \
    void ChainArmState##N##_o::Constructor(ChainArm_o*) {}
DOROD_CHAIN_ARM_STATE_CTOR(1)
DOROD_CHAIN_ARM_STATE_CTOR(2)
DOROD_CHAIN_ARM_STATE_CTOR(4)
DOROD_CHAIN_ARM_STATE_CTOR(5)
DOROD_CHAIN_ARM_STATE_CTOR(6)
DOROD_CHAIN_ARM_STATE_CTOR(7)
DOROD_CHAIN_ARM_STATE_CTOR(8)
DOROD_CHAIN_ARM_STATE_CTOR(10)
DOROD_CHAIN_ARM_STATE_CTOR(11)
#undef DOROD_CHAIN_ARM_STATE_CTOR
} // namespace SpaceShooter
