/*
 * Keeps a beam lit for as long as fire calls keep arriving, and lets a second weapon throw on the
 * same calls. Each Fire overload drops its target, point and float and ends in FireFrom, which
 * stamps the frame and switches the beam on. Update compares that stamp with the current frame and
 * hands over to ReleaseBeam once the calls stop. beamOn is the state they share: it makes
 * attaching and stopping happen once per burst.
 */
#include "Managed/Game/SampleBeamPower.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/GameLog.h"

namespace SpaceShooter
{
namespace
{
bool SampleBeamAlive(DorodEngine::Object_o* object)
{
    return DorodEngine::Object_o::op_Implicit(object);
}
} // namespace

float SampleBeamPower_o::get_LastShotTime()
{
    return lastShotTime;
}

void SampleBeamPower_o::set_LastShotTime(float value)
{
    lastShotTime = value;
}

bool SampleBeamPower_o::Fire(DorodEngine::GameObject_o* owner)
{
    return FireFrom(owner);
}

bool SampleBeamPower_o::Fire(DorodEngine::GameObject_o* owner, float)
{
    return FireFrom(owner);
}

bool SampleBeamPower_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o*)
{
    return FireFrom(owner);
}

bool SampleBeamPower_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o*, float)
{
    return FireFrom(owner);
}

bool SampleBeamPower_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v)
{
    return FireFrom(owner);
}

bool SampleBeamPower_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v, float)
{
    return FireFrom(owner);
}

bool SampleBeamPower_o::FireFrom(DorodEngine::GameObject_o* owner)
{
    bool fired = false;
    // The frame is stamped only while both beam and owner live, so a beam destroyed while on is no
    // longer renewed and Update soon clears beamOn.
    if (SampleBeamAlive(beam) && SampleBeamAlive(owner))
    {
        lastFireFrame = DorodEngine::Time_o::get_frameCount();
        if (!beamOn)
        {
            beamOn = true;
            lastShotTime = DorodEngine::Time_o::get_time();
            beam->Attach(owner->get_transform());
            GameLog_o::Log(vo::Concat("SampleBeamPower: beam on for ", owner->get_name()));
            fired = true;
        }
    }
    // The throw stands first in the or: with fired first, the frame that lights the beam would
    // skip the boomerangs.
    if (SampleBeamAlive(boomerangs))
        fired = boomerangs->Fire(owner) || fired;
    return fired;
}

void SampleBeamPower_o::ReleaseBeam()
{
    if (!beamOn)
        return;
    beamOn = false;
    if (SampleBeamAlive(beam))
        beam->Stop();
    GameLog_o::Log(VO_LITERAL("SampleBeamPower: beam off"));
}

// With the last call in frame 10, the beam stays through frame 11 (difference 1) and goes in frame
// 12 (difference 2).
void SampleBeamPower_o::Update()
{
    // The ship fires in its own update, before or after this one: a whole
    // frame without a call ends the beam.
    if (beamOn && DorodEngine::Time_o::get_frameCount() - lastFireFrame > 1)
        ReleaseBeam();
}

void SampleBeamPower_o::OnDisable()
{
    ReleaseBeam();
}
} // namespace SpaceShooter
