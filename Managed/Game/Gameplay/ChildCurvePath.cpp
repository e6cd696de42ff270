/*
 * Turns child transforms into a chain of cubic segments and samples it by a single fraction. Build
 * fills two lists that must stay in step with segmentCount: for n segments, 3n + 1 control points
 * and n + 1 rotations, or both empty when there are none. Sampling goes through Locate, which
 * turns the fraction into a segment and a local parameter; the curve then gives the position,
 * while angles are blended between the segment's two end points. Children moved later change
 * nothing until Build runs again.
 */
#include "Managed/Game/Gameplay/ChildCurvePath.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Gizmos.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

namespace
{
// The mirror of a handle through its point.
Vector3_v ChildPathMirror(Vector3_v point, Vector3_v handle)
{
    // Point (10, 0, 0) with handle (9, 1, 0) gives (11, -1, 0), so the path passes through the
    // point without a kink.
    return point - (handle - point);
}

// A point's handle taken from its second child, else the mirror of its
// only child, else the point itself.
Vector3_v ChildPathSecondHandle(Transform_o* node, Vector3_v point)
{
    const int32_t n = node->childCount();
    if (n >= 2)
        return node->GetChild(1)->position();
    if (n == 1)
        return ChildPathMirror(point, node->GetChild(0)->position());
    return point;
}
} // namespace

void ChildCurvePath_o::Awake()
{
    cachedTransform = get_transform();
    // Outside play mode the lists stay empty until a caller runs Build.
    if (DorodEngine::Application_o::isPlaying())
        Build();
}

void ChildCurvePath_o::Build()
{
    controlPoints->Clear();
    rotations->Clear();
    segmentCount = 0;
    Transform_o* own = get_transform();
    const int32_t n = own->childCount();
    if (n < 2)
    {
        // The emptied list is still handed over, so a rebuild with too few children does not leave
        // the curve on its former segments. A lone child makes no segment even when closed.
        curve->AssignControlPoints(controlPoints);
        return;
    }
    // Three children make two segments when open and three when closed, the third running from the
    // last child back to the first.
    segmentCount = n - 1 + (closed ? 1 : 0);
    for (int32_t i = 0; i < segmentCount; ++i)
    {
        Transform_o* c = own->GetChild(i);
        // True only for the extra segment of a closed path, since an open one stops at i = n - 2.
        // It keeps GetChild from being asked for child n.
        const bool closing = i + 1 == n;
        Transform_o* d = own->GetChild(closing ? 0 : i + 1);
        const Vector3_v p = c->position();
        Vector3_v h = p;
        if (i == 0)
            h = c->childCount() > 0 ? c->GetChild(0)->position() : p;
        else
            h = ChildPathSecondHandle(c, p);
        const Vector3_v q = d->position();
        Vector3_v g = q;
        if (closing)
            g = ChildPathSecondHandle(d, q);
        else if (d->childCount() > 0)
            g = d->GetChild(0)->position();
        // Only the first segment adds its start point; each later one begins at the end already
        // added. Three segments thus give 10 control points and 4 rotations.
        if (i == 0)
        {
            controlPoints->Add(p);
            rotations->Add(c->eulerAngles());
        }
        controlPoints->Add(h);
        controlPoints->Add(g);
        controlPoints->Add(q);
        rotations->Add(d->eulerAngles());
    }
    curve->AssignControlPoints(controlPoints);
}

bool ChildCurvePath_o::Locate(float t, int32_t& segment, float& local)
{
    segment = 0;
    local = 0.0f;
    if (segmentCount <= 0)
        return false;
    // A NaN fraction has no segment: it stands for the start.
    if (t != t)
        t = 0.0f;
    // At exactly 1 the division would give the segment count, one past the last index, and the
    // remainder would not mark an end.
    if (t == 1.0f)
    {
        segment = segmentCount - 1;
        local = 1.0f;
        return true;
    }
    // With two segments w is 0.5, so t = 0.75 gives 1.5: segment 1, with remainder 0.25 and local
    // parameter 0.5.
    const float w = 1.0f / static_cast<float>(segmentCount);
    segment = vo::ConvertToInt32(t / w);
    // Just below 1 the quotient can round up to the segment count: that is
    // the end of the last segment.
    if (segment >= segmentCount)
    {
        segment = segmentCount - 1;
        local = 1.0f;
        return true;
    }
    if (segment < 0)
        segment = 0;
    local = GameUtil_o::ClampBetween(std::fmod(t, w) / w, 0.0f, 1.0f);
    return true;
}

Vector3_v ChildCurvePath_o::PositionAt(float t)
{
    int32_t segment;
    float local;
    if (!Locate(GameUtil_o::ClampBetween(t, 0.0f, 1.0f), segment, local))
        return Vector3_v{0.0f, 0.0f, 0.0f};
    return curve->PointAt(segment, local);
}

Vector3_v ChildCurvePath_o::RotationAt(float t)
{
    int32_t segment;
    float local;
    if (!Locate(GameUtil_o::ClampBetween(t, 0.0f, 1.0f), segment, local))
        return Vector3_v{0.0f, 0.0f, 0.0f};
    const Vector3_v a = rotations->At(segment);
    // Segment + 1 is a valid index because there is one more rotation than segments. LerpAngle
    // takes the shorter way round on each axis: from 350 to 10 it passes through 360, not 180.
    const Vector3_v b = rotations->At(segment + 1);
    return Vector3_v{DorodEngine::Mathf_v::LerpAngle(a.x, b.x, local), DorodEngine::Mathf_v::LerpAngle(a.y, b.y, local),
                     DorodEngine::Mathf_v::LerpAngle(a.z, b.z, local)};
}

Vector3_v ChildCurvePath_o::GetPosition(float t)
{
    return PositionAt(t);
}

Vector3_v ChildCurvePath_o::GetEuler(float t)
{
    return RotationAt(t);
}

void ChildCurvePath_o::Place(DorodEngine::Component_o* target, float forwardOffset, float t)
{
    t = GameUtil_o::ClampBetween(t, 0.0f, 1.0f);
    Transform_o* moved = vo::NullCheck(target)->get_transform();
    // The offset runs along the world's z axis, whatever the direction of the path at t.
    moved->set_position(PositionAt(t) + Vector3_v{0.0f, 0.0f, 1.0f} * forwardOffset);
    // The path object's own angles are subtracted axis by axis: a sampled z of 40 on a path turned
    // by 30 gives 10.
    moved->set_eulerAngles(RotationAt(t) - get_transform()->localEulerAngles());
}

void ChildCurvePath_o::DrawGizmos()
{
    const int32_t count = controlPoints->Count();
    // Four control points make the smallest path, one segment.
    if (count < 4)
        return;
    for (int32_t i = 0; i + 3 < count; i += 3)
    {
        const Vector3_v point = controlPoints->At(i);
        DorodEngine::Gizmos_o::set_color(DorodEngine::Color_v{1.0f, 0.0f, 0.0f, 1.0f});
        DorodEngine::Gizmos_o::DrawLine(point, controlPoints->At(i + 1));
        DorodEngine::Gizmos_o::set_color(DorodEngine::Color_v{0.0f, 1.0f, 0.0f, 1.0f});
        DorodEngine::Gizmos_o::DrawLine(controlPoints->At(i + 2), controlPoints->At(i + 3));
        // Control point 3 is path point 1, whose rotation sits at index 1. The loop visits segment
        // starts, so the final point gets no forward line.
        const int32_t pointIndex = i / 3;
        if (pointIndex < rotations->Count())
        {
            const Vector3_v forward =
                DorodEngine::Quaternion_v::op_Multiply(DorodEngine::Quaternion_v::Euler(rotations->At(pointIndex)),
                                                    Vector3_v{0.0f, 0.0f, 1.0f});
            DorodEngine::Gizmos_o::set_color(DorodEngine::Color_v{0.0f, 0.0f, 1.0f, 1.0f});
            DorodEngine::Gizmos_o::DrawLine(point, point + forward * 5.0f);
        }
    }
    for (int32_t segment = 0; segment < curve->get_SegmentCount(); ++segment)
    {
        Vector3_v previous = curve->PointAt(segment, 0.0f);
        // Fifty steps of 0.02 cover the segment from 0 to 1, each line starting where the last
        // ended. They are drawn in the last colour set above.
        for (int32_t step = 1; step <= 50; ++step)
        {
            const Vector3_v next = curve->PointAt(segment, static_cast<float>(step) * 0.02f);
            DorodEngine::Gizmos_o::DrawLine(previous, next);
            previous = next;
        }
    }
}

int32_t ChildCurvePath_o::get_SegmentCount()
{
    return segmentCount;
}

// Returns the live list, not a copy: Build clears and refills it, so a caller that keeps it sees
// the next build. The same holds for get_Rotations.
CurvePointList* ChildCurvePath_o::get_ControlPoints()
{
    return controlPoints;
}

CurvePointList* ChildCurvePath_o::get_Rotations()
{
    return rotations;
}
} // namespace SpaceShooter
