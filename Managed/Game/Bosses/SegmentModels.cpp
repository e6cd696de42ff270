/*
 * Moves the boss's three parts as a function of a progress value t, so a pose depends on t and not
 * on the frames before it. The spin needs set_Target first, which records the angles that Apply
 * adds to. The staggered fade needs no start values, since it writes fixed heights and angles.
 */
#include "Managed/Game/Bosses/SegmentModels.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/Game/Bosses/ZRotation.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

// Sets the part's height to offset plus half a sine wave: p = 0 and p = 1 give the offset itself,
// p = 0.5 gives offset + 1. Local x and z are kept.
void Hop(Transform_o* part, float p, float offset)
{
    const Vector3_v at = part->localPosition();
    const float rise = static_cast<float>(std::sin(static_cast<double>(180.0f * p * 0.017453292f)));
    part->set_localPosition(Vector3_v{at.x, rise + offset, at.z});
    SetPartLocalZ(part, 0.0f);
}
} // namespace

void TimedTripleSpin_o::Constructor(float, SegmentBoss_o* target, float turnCount)
{
    boss = target;
    turns = turnCount;
}

TimedTripleSpin_o* TimedTripleSpin_o::Create(float seconds, SegmentBoss_o* target, float turnCount)
{
    return vo::New<TimedTripleSpin_o>(seconds, target, turnCount);
}

// Apply uses boss without a null check of its own, so the check here has to come first.
void TimedTripleSpin_o::set_Target(vo::Vo2ZozObject* owner)
{
    TimedModel_o::set_Target(owner);
    SegmentBoss_o* b = vo::NullCheck(boss);
    startAngle1 = PartLocalZ(b->part1);
    startAngle2 = PartLocalZ(b->part2);
    startAngle3 = PartLocalZ(b->part3);
}

void TimedTripleSpin_o::Apply(float t)
{
    // Example: 2 turns at t = 0.5 give a span of 360, so a part that began at 90 reaches 450 and
    // is set to 90 again.
    const float span = turns * t * 360.0f;
    // fmod keeps the dividend's sign.
    SetPartLocalZ(boss->part1, std::fmod(startAngle1 + span, 360.0f));
    SetPartLocalZ(boss->part2, std::fmod(startAngle2 + span, 360.0f));
    SetPartLocalZ(boss->part3, std::fmod(startAngle3 + span, 360.0f));
}

void TimedStaggeredFade_o::Constructor(float, SegmentBoss_o* target, bool leading)
{
    boss = target;
    lead = leading;
}

TimedStaggeredFade_o* TimedStaggeredFade_o::CreateLeading(float seconds, SegmentBoss_o* target)
{
    return vo::New<TimedStaggeredFade_o>(seconds, target, true);
}

TimedStaggeredFade_o* TimedStaggeredFade_o::CreateTrailing(float seconds, SegmentBoss_o* target)
{
    return vo::New<TimedStaggeredFade_o>(seconds, target, false);
}

void TimedStaggeredFade_o::Apply(float t)
{
    // The factor 1.2 makes up for the largest lag of 0.2, so the last part also completes its hop
    // at t = 1. At t = 0.5 the three values are 0.6, 0.5 and 0.4.
    const float u = 1.2f * t;
    const float a = DorodEngine::Mathf_v::Clamp01(u);
    const float b = DorodEngine::Mathf_v::Clamp01(u - 0.1f);
    const float c = DorodEngine::Mathf_v::Clamp01(u - 0.2f);
    SegmentBoss_o* on = vo::NullCheck(boss);
    Hop(on->part1, lead ? a : c, -0.4f);
    Hop(on->part2, b, 0.0f);
    Hop(on->part3, lead ? c : a, 0.6f);
}

void TimedValueDelay_o::Constructor(float, float a, float b, float c, float d)
{
    value1 = a;
    value2 = b;
    value3 = c;
    value4 = d;
}

void TimedValueDelay_o::Apply(float) {}
} // namespace SpaceShooter
