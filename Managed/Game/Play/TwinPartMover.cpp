/*
 * Two independent state machines, both stepped from Update, drive a unit and its parts: one sets
 * the entry place and then keeps the unit moving, the other runs pause, out, hold and back. The
 * phases share goal and phaseTime, which the enter methods set before the updates read them, while
 * the parity of strikeCount selects the part and anchor for a whole round. Awake finds the unit
 * that the entry moves. A separate trigger chooses once, at its start, between a delayed stage
 * advance and the director's check.
 */
#include "Managed/Game/Play/TwinPartMover.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"

namespace SpaceShooter
{
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

void TwinPartMover_o::Awake()
{
    unit = GetComponent<GameEntity_o>();
}

void TwinPartMover_o::Start()
{
    entryMachine.SetState(Action(this, "EnterCircling"), Action(this, "UpdateCircling"));
    strikeMachine.SetState(Action(this, "EnterPause"), Action(this, "UpdatePause"));
}

void TwinPartMover_o::Update()
{
    entryMachine.Update();
    strikeMachine.Update();
}

void TwinPartMover_o::Place()
{
    if (Alive(unit))
        GameUtil_o::CopyPosition(unit->position, unit->get_CachedTransform(), true);
}

void TwinPartMover_o::EnterCircling()
{
    entryTime = Now();
    if (Alive(unit))
        unit->position = TubeCoord_v{270.0f, 2.7f, 20.0f};
    // The unit is placed before the anchors are read, so anchors that hang below it give their new
    // positions.
    Place();
    if (Alive(partA) && Alive(anchorA))
        partA->set_position(anchorA->position());
    if (Alive(partB) && Alive(anchorB))
        partB->set_position(anchorB->position());
}

void TwinPartMover_o::UpdateCircling()
{
    if (!Alive(unit))
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // From 20 the depth reaches 4 after 1.6 s and stays there; the angle has no such end and runs
    // on below zero.
    unit->position.depth = DorodEngine::Mathf_v::MoveTowards(unit->position.depth, 4.0f, 10.0f * dt);
    unit->position.angle -= 30.0f * dt;
    Place();
}

Transform_o* TwinPartMover_o::get_MovingPart()
{
    return strikeCount % 2 == 0 ? partA : partB;
}

Transform_o* TwinPartMover_o::get_MovingAnchor()
{
    return strikeCount % 2 == 0 ? anchorA : anchorB;
}

void TwinPartMover_o::EnterPause()
{
    phaseTime = Now();
}

void TwinPartMover_o::UpdatePause()
{
    if (Now() - phaseTime >= 0.5f)
        strikeMachine.SetState(Action(this, "EnterOut"), Action(this, "UpdateOut"));
}

void TwinPartMover_o::EnterOut()
{
    Transform_o* part = get_MovingPart();
    if (!Alive(part))
        return;
    const float side = strikeCount % 2 == 0 ? -2.0f : 2.0f;
    // For counts 0 to 5 this gives x = 2, 2, -2, -2, -2, 2, and then repeats: count 0 is part A
    // (-2) flipped to 2, count 3 is part B (2) flipped to -2.
    const float x = (strikeCount % 3 != 0 ? 1.0f : -1.0f) * side;
    goal = part->localPosition() + Vector3_v{x, -4.5f, 0.0f};
}

void TwinPartMover_o::UpdateOut()
{
    Transform_o* part = get_MovingPart();
    if (!Alive(part))
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const Vector3_v p = Vector3_v::MoveTowards(part->localPosition(), goal, 30.0f * dt);
    part->set_localPosition(p);
    if (Vector3_v::Distance(p, goal) < 0.01f)
        strikeMachine.SetState(Action(this, "EnterHold"), Action(this, "UpdateHold"));
}

void TwinPartMover_o::EnterHold()
{
    phaseTime = Now();
}

void TwinPartMover_o::UpdateHold()
{
    if (Now() - phaseTime >= 0.5f)
        strikeMachine.SetState(Action(this, "EnterBack"), Action(this, "UpdateBack"));
}

void TwinPartMover_o::EnterBack()
{
    Transform_o* anchor = get_MovingAnchor();
    if (Alive(anchor))
        goal = anchor->position();
}

void TwinPartMover_o::UpdateBack()
{
    Transform_o* part = get_MovingPart();
    Transform_o* anchor = get_MovingAnchor();
    if (!Alive(part) || !Alive(anchor))
        return;
    // On the way back goal is a world point, while on the way out it is a local one. It is read
    // again each frame so that the part follows a moving anchor.
    goal = anchor->position();
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const Vector3_v p = Vector3_v::MoveTowards(part->position(), goal, 10.0f * dt);
    part->set_position(p);
    if (Vector3_v::Distance(p, goal) < 0.01f)
    {
        // Raised only once the part is home: the count selects part and anchor, so a change in
        // mid-round would swap them under the running phase.
        ++strikeCount;
        strikeMachine.SetState(Action(this, "EnterPause"), Action(this, "UpdatePause"));
    }
}

void StageAdvanceTrigger_o::Start()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (Alive(registry) && registry->advanceFlag)
    {
        StartCoroutine(AdvanceAfterDelay());
        return;
    }
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->CheckReviewPrompt();
}

vo::Enumerator StageAdvanceTrigger_o::AdvanceAfterDelay()
{
    co_yield vo::New<DorodEngine::WaitForSeconds_o>(1.0f);
    // Looked up after the wait, so it is the HUD current at that moment; with none, nothing
    // advances.
    if (HudController_o* hud = HudController_o::get_Current())
        hud->AdvanceStage();
}
} // namespace SpaceShooter
