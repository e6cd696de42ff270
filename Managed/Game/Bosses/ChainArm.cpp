/*
 * Drives a chain-shaped arm through a state machine that is built on the first update and
 * restarted from state 1 after each enable. Commands from outside store strike values on the arm
 * and fire transitions; the current state then picks sprites, tweens and swings, which reach the
 * chain through small helpers that do nothing without a body. Hits travel the other way: the body
 * calls OnChainHit, which spends hit points, tells the damaged listeners and removes segments. The
 * longer states run named enter/update sub-steps in a nested machine and set a done flag that
 * CheckTransitions turns into the closing transition. State objects are reused, so their entry
 * code has to reset whatever an earlier run left behind.
 */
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
    // Rows with fewer than six pairs are zero-filled, and BuildMachine takes a transition id of 0
    // as an empty slot, so 0 can't serve as a real transition id.
    int32_t id;
    int32_t transitions[6][2];
};
// The same transition can lead to different states: 3 goes to the wind-up (6) from idle and
// charge, but straight to the lash (7) from wind-up and regrow. That makes idle, 3, 6, 3, 7, 2,
// idle one full lash cycle. States 1, 10 and 11 list only the way back to idle.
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
    case 1: return vo::New<ArmIntroState_o>(arm);
    case 2: return vo::New<ArmIdleState_o>(arm);
    case 4: return vo::New<ArmSeveredState_o>(arm);
    case 5: return vo::New<ArmRegrowState_o>(arm);
    case 6: return vo::New<ArmWindUpState_o>(arm);
    case 7: return vo::New<ArmLashState_o>(arm);
    case 8: return vo::New<ArmChargeState_o>(arm);
    case 10: return vo::New<ArmStrikeState_o>(arm);
    // Id 11 lands here, as would an id with no case of its own, so a new row in kArmStates needs
    // its own case above.
    default: return vo::New<ArmComboState_o>(arm);
    }
}
} // namespace

void ChainArm_o::Awake()
{
    body = GetComponent<ChainBody_o>();
    // The handler is looked up by name and parameter count, so renaming OnChainHit or changing its
    // two parameters must be matched here.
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
    // The restart waits for Update instead of running in OnEnable, so Awake has already fetched
    // the body that the intro's entry code uses. The machine is built just once; later enables
    // only send it back to state 1.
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

// Only idle's row has transition 6, which opens the arm to hits in state 8.
void ChainArm_o::ExposeIfIdle()
{
    if (get_IsIdle())
        PerformTransition(6);
}

// From idle, transition 3 starts the wind-up, which moves on to the lash by itself after 2 s.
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
    // The intro clears this flag on entry and sets it again on leaving, so strikes asked for
    // during the intro are dropped, not queued.
    if (!acceptsCommands)
        return;
    // The values are stored even when a strike is already running. That strike reads them live: a
    // call during its wind-up changes the hold time and the angle it will strike at, without
    // starting the state again.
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
    // Hold and strike time are left alone because the combo uses fixed times of its own.
    strikeAngle = angle;
    PerformTransition(11);
}

int32_t ChainArm_o::get_SegmentCount()
{
    return Object_o::op_Implicit(body) ? body->segmentCount : 0;
}

int32_t ChainArm_o::get_StateId()
{
    // 0 stands for "no machine yet" and matches no state id, so the idle and exposed checks are
    // both false before the first update.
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

// Spends a hit on the current segment. With 10 points and hits of 4, the count runs 10, 6, 2, -2;
// the third hit cuts the segment and the next one starts at the full 10, not at 8.
void ChainArm_o::OnChainHit(ChainBody_o*, int32_t amount)
{
    // Points are 0 until the intro's OnLeave fills them, so the second test also ignores hits
    // before that.
    if (!get_HitsEnabled() || hitPointsLeft <= 0)
        return;
    hitPointsLeft -= amount;
    // Listeners hear of each accepted hit, not only of those that cut a segment, and they hear
    // before the chain is shortened.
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

// The states' moves of the arm's chain.
namespace
{
// Gives the helpers below one null test to rely on, so the states can command the chain without
// checking for a body themselves.
ChainBody_o* ArmChainOf(ChainArm_o* arm)
{
    return Object_o::op_Implicit(arm->body) ? arm->body : nullptr;
}

// Missing segments come back one by one over the seconds given.
void ArmGrowOver(ChainArm_o* arm, float seconds)
{
    if (ChainBody_o* chain = ArmChainOf(arm))
        chain->SetGrowDuration(seconds);
}

void ArmSpacing(ChainArm_o* arm, float duration, float target)
{
    if (ChainBody_o* chain = ArmChainOf(arm))
        chain->StartScaleTween(duration, target);
}

void ArmStiffness(ChainArm_o* arm, float x)
{
    if (ChainBody_o* chain = ArmChainOf(arm))
        chain->ApplyBodyProfile(x);
}

void ArmTurnTo(ChainArm_o* arm, float duration, float angle)
{
    if (ChainBody_o* chain = ArmChainOf(arm))
        chain->StartAngleTween(duration, angle);
}

void ArmSwing(ChainArm_o* arm, float amplitude, float speed)
{
    if (ChainBody_o* chain = ArmChainOf(arm))
        chain->StartSwing(amplitude, speed);
}

void ArmSwingRange(ChainArm_o* arm, float amplitude, float lowest, float highest)
{
    if (ChainBody_o* chain = ArmChainOf(arm))
        chain->StartSwing(amplitude, lowest, highest);
}

// Reports false without a chain, so a charge on an arm with no body stays in its regrow sub-step
// until a transition from outside ends it.
bool ArmChainFull(ChainArm_o* arm)
{
    ChainBody_o* chain = ArmChainOf(arm);
    return chain != nullptr && chain->IsFull();
}

int32_t ArmChainLength(ChainArm_o* arm)
{
    ChainBody_o* chain = ArmChainOf(arm);
    return chain != nullptr ? chain->maxSegments : 0;
}

void ArmGrowOne(ChainArm_o* arm)
{
    if (ChainBody_o* chain = ArmChainOf(arm))
        chain->GrowOne();
}

// The strike's impact: a 0.1 camera shake and the strike sound.
void ArmImpact(ChainArm_o* arm)
{
    // The shake depends on a director and its camera shake being there; the sound below plays
    // either way.
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake(0.1f);
    arm->PlaySound();
}

// Method names for each sub-step, entry first and per-frame second. They are resolved by name at
// run time, so a renamed method must be renamed here too, and the rows must keep the order of the
// enum that follows.
const char* const kArmChargeSteps[][2] = {
    {"EnterDrain", "UpdateDrain"},
    {"EnterCharge", "UpdateCharge"},
    {"EnterRegrow", "UpdateRegrow"},
};
enum ArmChargeStep : int32_t
{
    kArmDrain,
    kArmCharge,
    kArmRegrow
};

const char* const kArmStrikeSteps[][2] = {
    {"EnterWindUp", "UpdateWindUp"},
    {"EnterStrike", "UpdateStrike"},
    {"EnterRecovery", "UpdateRecovery"},
};
enum ArmStrikeStep : int32_t
{
    kArmWindUp,
    kArmStrike,
    kArmStrikeRecovery
};

const char* const kArmComboSteps[][2] = {
    {"EnterFirstWindUp", "UpdateFirstWindUp"},
    {"EnterStrike", "UpdateStrike"},
    {"EnterOtherSide", "UpdateOtherSide"},
    {"EnterRecovery", "UpdateRecovery"},
};
enum ArmComboStep : int32_t
{
    kArmFirstWindUp,
    kArmComboStrike,
    kArmOtherSide,
    kArmComboRecovery
};
} // namespace

void ArmState_o::Constructor(ChainArm_o* owner, int32_t id)
{
    arm = owner;
    set_Id(id);
}

void ArmState_o::CheckTransitions() {}

void ArmState_o::Tick() {}

// Flattens the name pairs into one delegate array bound to this state: entry i takes row i / 2 and
// column i % 2, so i = 5 is the update method of the third sub-step. klass is the concrete state's
// class, and the lookup must also find inherited methods, since the attack tables name the
// recovery pair declared in ArmAttackState.
void ArmState_o::MakeSubSteps(vo::ClassInfo* klass, const char* const (*names)[2], int32_t count)
{
    subSteps = vo::Array<StateAction_o*>::New(2 * count);
    for (int32_t i = 0; i < 2 * count; ++i)
        subSteps->At(static_cast<uintptr_t>(i)) = static_cast<StateAction_o*>(vo::DelegateCreate(
            StateAction_o::vo_Class(), this, vo::ClassGetMethod(klass, names[i / 2][i % 2], 0)));
}

// Step n owns entries 2n and 2n + 1, so step 2 uses 4 and 5. MakeSubSteps must have run first.
void ArmState_o::GoToSubStep(StateMachine_v& steps, int32_t step)
{
    steps.SetState(subSteps->At(static_cast<uintptr_t>(2 * step)), subSteps->At(static_cast<uintptr_t>(2 * step + 1)));
}

// 1: the intro.
void ArmIntroState_o::Constructor(ChainArm_o*) {}

void ArmIntroState_o::OnEnter()
{
    arm->SetHitsEnabled(false);
    arm->acceptsCommands = false;
    enterTime = Now();
    ArmGrowOver(arm, 0.5f);
    ArmSwingRange(arm, 80.0f, 150.0f, 300.0f);
    arm->SetSprite(arm->normalSprite);
    pulseCount = 0;
    // Zero makes the first pulse due on the first tick.
    nextPulse = 0.0f;
}

void ArmIntroState_o::OnLeave()
{
    arm->acceptsCommands = true;
    arm->ResetSegmentHitPoints();
}

void ArmIntroState_o::Tick()
{
    const float elapsed = Now() - enterTime;
    if (elapsed <= 6.0f)
    {
        // The schedule advances from its own planned times (0, 0.7, 1.0, 1.7, 2.0 ...) and not
        // from the current time, so a late frame doesn't push the later pulses back.
        if (elapsed < nextPulse)
            return;
        // Contract at 0, 1, 2 ... s, stretch again 0.7 s after each.
        const bool contract = pulseCount % 2 == 0;
        nextPulse += contract ? 0.7f : 0.3f;
        ArmSpacing(arm, 0.3f, contract ? 0.5f : 1.0f);
        ++pulseCount;
        return;
    }
    // Past 6 s, nextPulse doubles as a flag: setting it to -1 lets the final stretch start once
    // and not on each later tick.
    if (nextPulse >= 0.0f)
    {
        nextPulse = -1.0f;
        ArmSpacing(arm, 0.5f, 1.0f);
    }
}

// 2: idle.
void ArmIdleState_o::Constructor(ChainArm_o*) {}

void ArmIdleState_o::OnEnter()
{
    ArmGrowOver(arm, 0.5f);
    arm->SetHitsEnabled(false);
    arm->SetSprite(arm->normalSprite);
    ArmSwingRange(arm, 80.0f, 150.0f, 300.0f);
}

// 4: severed.
void ArmSeveredState_o::Constructor(ChainArm_o*) {}

// No growth is asked for here; that waits for state 5, three seconds later.
void ArmSeveredState_o::OnEnter()
{
    arm->SetHitsEnabled(false);
    deadline = Now() + 3.0f;
}

void ArmSeveredState_o::CheckTransitions()
{
    if (Now() >= deadline)
        arm->PerformTransition(5);
}

// 5: regrowing.
void ArmRegrowState_o::Constructor(ChainArm_o*) {}

void ArmRegrowState_o::OnEnter()
{
    arm->SetHitsEnabled(false);
    enterTime = Now();
    ArmGrowOver(arm, 1.0f);
    ArmSpacing(arm, 0.5f, 0.7f);
    ArmSwingRange(arm, 45.0f, 400.0f, 400.0f);
    arm->SetSprite(arm->normalSprite);
}

void ArmRegrowState_o::OnLeave()
{
    // Gives the regrown chain a fresh segment's worth of points, whichever transition ends the
    // state.
    arm->ResetSegmentHitPoints();
}

void ArmRegrowState_o::CheckTransitions()
{
    // From this state, transition 3 leads directly to the lash, skipping the wind-up, whose
    // spacing and swing the regrowth has already applied.
    if (Now() - enterTime >= 2.0f)
        arm->PerformTransition(3);
}

// 6: winding up for the lash.
void ArmWindUpState_o::Constructor(ChainArm_o*) {}

void ArmWindUpState_o::OnEnter()
{
    arm->SetHitsEnabled(false);
    enterTime = Now();
    arm->SetSprite(arm->strikeSprite);
    ArmSwingRange(arm, 45.0f, 400.0f, 400.0f);
    ArmSpacing(arm, 0.5f, 0.7f);
}

void ArmWindUpState_o::CheckTransitions()
{
    if (Now() - enterTime >= 2.0f)
        arm->PerformTransition(3);
}

// 7: the lash.
void ArmLashState_o::Constructor(ChainArm_o*) {}

void ArmLashState_o::OnEnter()
{
    arm->SetHitsEnabled(false);
    ArmSpacing(arm, 0.6f, 1.5f);
    ArmSwing(arm, 90.0f, 400.0f);
    deadline = Now() + 1.0f;
    arm->SetSprite(arm->strikeSprite);
}

void ArmLashState_o::OnLeave()
{
    // Idle's entry doesn't touch the spacing, so without this the chain would stay stretched at
    // 1.5 after the lash.
    ArmSpacing(arm, 1.0f, 1.0f);
}

void ArmLashState_o::CheckTransitions()
{
    if (Now() >= deadline)
        arm->PerformTransition(2);
}

// 8: the charge, open to hits.
void ArmChargeState_o::Constructor(ChainArm_o*)
{
    MakeSubSteps(vo_Class(), kArmChargeSteps, 3);
    // Kept in a field so that OnLeave removes the same delegate that OnEnter added.
    hitListener = ChainArmDamaged_o::New(this, vo::ClassGetMethod(vo_Class(), "OnHit", 0));
}

void ArmChargeState_o::OnEnter()
{
    done = false;
    ArmSwingRange(arm, 80.0f, 150.0f, 300.0f);
    // The only state that opens the arm to hits. Hit points are not refilled here, so damage on a
    // segment carries over from an earlier charge.
    arm->SetHitsEnabled(true);
    arm->damaged = ChainArmDamaged_o::Combine(arm->damaged, hitListener);
    arm->SetSprite(arm->exposedSprite);
    GoToSubStep(steps, kArmDrain);
}

void ArmChargeState_o::OnLeave()
{
    arm->SetHitsEnabled(false);
    arm->damaged = ChainArmDamaged_o::Remove(arm->damaged, hitListener);
    // Drops the current sub-step, so the next entry begins again with the drain.
    steps.Clear();
}

void ArmChargeState_o::CheckTransitions()
{
    if (done)
        arm->PerformTransition(3);
}

void ArmChargeState_o::Tick()
{
    steps.Update();
}

void ArmChargeState_o::OnHit()
{
    // Postpones the next segment during the regrow sub-step. A hit in another sub-step has no such
    // effect, because EnterRegrow sets nextGrowth anew.
    nextGrowth = Now() + 3.0f;
}

void ArmChargeState_o::SetHighlight(int32_t n, bool force)
{
    if (n == lastHighlight && !force)
        return;
    lastHighlight = n;
    // The range is inclusive, so n = 0 passes 0 to -1, which stands for no glowing segment.
    arm->SetSpriteRange(arm->strikeSprite, 0, n - 1, arm->exposedSprite);
}

void ArmChargeState_o::EnterDrain()
{
    stepStart = Now();
    drainCount = 0;
    SetHighlight(ArmChainLength(arm), true);
}

// Takes the glow off by at most one segment per update. For a length of 3 the highlight goes 3, 2,
// 1, 0, -1, and with drainCount at 4 the next update leaves the step. Since 0.01 s is shorter than
// a frame at 60 fps, the frame rate sets the pace there.
void ArmChargeState_o::UpdateDrain()
{
    const int32_t length = ArmChainLength(arm);
    if (drainCount > length)
    {
        GoToSubStep(steps, ArmChainFull(arm) ? kArmCharge : kArmRegrow);
        return;
    }
    if (Now() - stepStart < 0.01f)
        return;
    stepStart = Now();
    ++drainCount;
    SetHighlight(length - drainCount, true);
}

void ArmChargeState_o::EnterCharge()
{
    stepStart = Now();
}

void ArmChargeState_o::UpdateCharge()
{
    const int32_t length = ArmChainLength(arm);
    // The glowing count grows with time and is truncated: with 14 segments, 3.5 s gives 3.5 / 7 *
    // 14 = 7.
    const int32_t n = static_cast<int32_t>((Now() - stepStart) / 7.0f * static_cast<float>(length));
    SetHighlight(n, false);
    // A cut chain loses its progress: coming back from the regrowth runs EnterCharge, which
    // restarts the 7 s from zero.
    if (!ArmChainFull(arm))
        GoToSubStep(steps, kArmRegrow);
    else if (n == length)
        done = true;
}

void ArmChargeState_o::EnterRegrow()
{
    stepStart = Now();
    nextGrowth = Now() + 0.5f;
    // Clears the partial glow on the whole chain. lastHighlight keeps its old value, which does no
    // harm: if it is already 0, the skipped redraw would have shown this same picture.
    arm->SetSprite(arm->exposedSprite);
}

void ArmChargeState_o::UpdateRegrow()
{
    if (Now() >= nextGrowth)
    {
        nextGrowth = Now() + 0.5f;
        ArmGrowOne(arm);
    }
    if (ArmChainFull(arm))
        GoToSubStep(steps, kArmCharge);
}

// The attack states.
void ArmAttackState_o::Constructor(ChainArm_o*, int32_t) {}

void ArmAttackState_o::OnLeave()
{
    steps.Clear();
}

void ArmAttackState_o::CheckTransitions()
{
    if (done)
        arm->PerformTransition(2);
}

void ArmAttackState_o::Tick()
{
    steps.Update();
}

// Puts back what the wind-up and strike changed (sprite, angle, swing, spacing and stiffness),
// because idle's entry resets only the sprite and the swing.
void ArmAttackState_o::EnterRecovery()
{
    stepStart = Now();
    arm->SetSprite(arm->normalSprite);
    ArmTurnTo(arm, 0.1f, 0.0f);
    ArmSwingRange(arm, 80.0f, 150.0f, 300.0f);
    ArmSpacing(arm, 0.6f, 1.0f);
    ArmStiffness(arm, 1.0f);
}

void ArmAttackState_o::UpdateRecovery()
{
    if (Now() - stepStart < 1.0f)
        return;
    // Stops the sub-steps before raising done, so the recovery doesn't run again while
    // CheckTransitions has yet to act on the flag.
    steps.Clear();
    done = true;
}

// 10: one strike at strikeAngle.
void ArmStrikeState_o::Constructor(ChainArm_o*)
{
    MakeSubSteps(vo_Class(), kArmStrikeSteps, 3);
}

void ArmStrikeState_o::OnEnter()
{
    arm->SetHitsEnabled(false);
    done = false;
    GoToSubStep(steps, kArmWindUp);
}

void ArmStrikeState_o::EnterWindUp()
{
    stepStart = Now();
    arm->SetSprite(arm->strikeSprite);
    ArmTurnTo(arm, 1.0f, arm->strikeAngle);
    ArmSwing(arm, 30.0f, 100.0f);
    ArmSpacing(arm, 0.5f, 0.6f);
    ArmStiffness(arm, 1.0f);
    ArmGrowOver(arm, 0.5f);
}

void ArmStrikeState_o::UpdateWindUp()
{
    // The turn begun in EnterWindUp takes 1 s. A shorter hold cuts it off, and EnterStrike then
    // finishes the turn in 0.1 s.
    if (Now() - stepStart >= arm->strikeHold)
        GoToSubStep(steps, kArmStrike);
}

void ArmStrikeState_o::EnterStrike()
{
    stepStart = Now();
    shakeDone = false;
    const float time = arm->strikeWindup;
    // A strike of 0.2 s or more whips through a wide swing; a faster one
    // goes straight and stiff-less.
    const bool slow = time >= 0.2f;
    ArmTurnTo(arm, 0.1f, arm->strikeAngle);
    if (slow)
        ArmSwing(arm, 120.0f, 400.0f);
    else
        ArmSwing(arm, 0.0f, 200.0f);
    ArmSpacing(arm, time, 1.5f);
    ArmStiffness(arm, slow ? 0.7f : 0.0f);
}

// With the default strike time of 0.1 s, the impact comes at 0.18 s and the recovery at 0.25 s;
// with 0.3 s they come at 0.38 s and 0.45 s. The impact is tested first, so one long frame that
// passes both marks still shakes and sounds before moving on.
void ArmStrikeState_o::UpdateStrike()
{
    const float elapsed = Now() - stepStart;
    if (!shakeDone && elapsed >= arm->strikeWindup + 0.08f)
    {
        shakeDone = true;
        ArmImpact(arm);
    }
    if (elapsed >= arm->strikeWindup + 0.15f)
        GoToSubStep(steps, kArmStrikeRecovery);
}

// 11: five strikes, each mirroring the one before.
void ArmComboState_o::Constructor(ChainArm_o*)
{
    MakeSubSteps(vo_Class(), kArmComboSteps, 4);
}

void ArmComboState_o::OnEnter()
{
    arm->SetHitsEnabled(false);
    strikesLeft = 5;
    done = false;
    GoToSubStep(steps, kArmFirstWindUp);
}

void ArmComboState_o::EnterFirstWindUp()
{
    stepStart = Now();
    arm->SetSprite(arm->strikeSprite);
    // With strikeAngle 30 and five strikes left, the arm winds up at 130, then strikes at 30 + 75
    // = 105.
    ArmTurnTo(arm, 1.0f, arm->strikeAngle + static_cast<float>(strikesLeft) * 20.0f);
    ArmSwing(arm, 30.0f, 100.0f);
    ArmSpacing(arm, 0.5f, 0.6f);
    ArmStiffness(arm, 1.0f);
    ArmGrowOver(arm, 0.5f);
}

void ArmComboState_o::UpdateFirstWindUp()
{
    if (Now() - stepStart >= 2.0f)
        GoToSubStep(steps, kArmComboStrike);
}

void ArmComboState_o::EnterStrike()
{
    stepStart = Now();
    shakeDone = false;
    ArmTurnTo(arm, 0.1f, arm->strikeAngle + static_cast<float>(strikesLeft) * 15.0f);
    ArmSwing(arm, 0.0f, 200.0f);
    ArmSpacing(arm, 0.1f, 1.5f);
    ArmStiffness(arm, 0.0f);
}

void ArmComboState_o::UpdateStrike()
{
    const float elapsed = Now() - stepStart;
    if (!shakeDone && elapsed >= 0.18f)
    {
        shakeDone = true;
        ArmImpact(arm);
    }
    if (elapsed < 0.2f)
        return;
    // Counted down before the next wind-up, so that wind-up and its strike use the same count and
    // aim at the same angle.
    --strikesLeft;
    GoToSubStep(steps, strikesLeft < 1 ? kArmComboRecovery : kArmOtherSide);
}

void ArmComboState_o::EnterOtherSide()
{
    stepStart = Now();
    // Only the base angle is mirrored, not the offset added to it. Starting from 30, the five
    // strikes land at 105, 30, 75, 0 and 45. Four flips leave the stored angle with its original
    // sign after a full combo.
    arm->strikeAngle = -arm->strikeAngle;
    ArmTurnTo(arm, 0.5f, arm->strikeAngle + static_cast<float>(strikesLeft) * 15.0f);
    ArmSwing(arm, 30.0f, 100.0f);
    ArmSpacing(arm, 0.5f, 0.6f);
    ArmStiffness(arm, 1.0f);
}

void ArmComboState_o::UpdateOtherSide()
{
    if (Now() - stepStart >= 1.3f)
        GoToSubStep(steps, kArmComboStrike);
}
} // namespace SpaceShooter
