/*
 * Bends a beam along the recent angles of its anchor and rebuilds its meshes, tip and collider to
 * fit. Attach starts the state machine; from then on Update runs Refresh, which settles the
 * length, the width, the angle history and the wave phases, and LateUpdate runs ApplyLength, which
 * builds the shapes from those fields. The shapes read shared fields, not arguments, so the fields
 * must be settled first. Meshes, tip and collider all go through BendAt and BeamPoint, which keeps
 * them on one line.
 */
#include "Managed/Game/Weapons/BendingBeam.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Effects/GridVertexGenerator.h"
#include "Managed/Game/Effects/ParticleEffects.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Mathf_v;
using DorodEngine::Transform_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

constexpr int32_t kBeamSegments = 30;
constexpr float kBeamRim = 2.7f;
// At bend 0 and a projected scale of 1 a beam point lies at y = -2.7 in the beam's frame, so the
// probe lift brings it to 0 and the mesh lift to -0.1.
constexpr float kBeamMeshLift = 2.6f;
constexpr float kBeamProbeLift = 2.7f;
constexpr float kBeamDegToRad = 0.017453292f;

int32_t BeamLength(vo::Vo2ZozArray* array)
{
    return array != nullptr ? static_cast<int32_t>(array->maxLength) : 0;
}

float BeamClamp01(float x)
{
    return std::min(std::max(x, 0.0f), 1.0f);
}

TubeCoord_v BeamPoint(float bend, float depth)
{
    return TubeCoord_v{270.0f - bend, kBeamRim, depth};
}

// The beam's pose from the newest angle: on the rim, turned along it.
void PlaceOnRim(Transform_o* t, float angle)
{
    // At 270 degrees this gives the position (0, -2.7, 0) and a roll of 360, which is upright.
    const float a = angle * kBeamDegToRad;
    t->set_position(Vector3_v{std::cos(a) * kBeamRim, std::sin(a) * kBeamRim, 0.0f});
    t->set_eulerAngles(Vector3_v{0.0f, 0.0f, angle + 90.0f});
}
} // namespace

void BendingBeam_o::Awake()
{
    if (coreMesh != nullptr)
    {
        // The builder is looked up by its name and its four parameters, so a change to either must
        // be made here too. A grid of 12 by 24 cells has 13 x 25 = 325 vertices.
        coreMesh->generator = GridVertexGenerator_o::New(this, vo::ClassGetMethod(vo_Class(), "BuildCoreMesh", 4));
        coreMesh->Setup(12, 24, true);
    }
    if (glowMesh != nullptr)
    {
        glowMesh->generator = GridVertexGenerator_o::New(this, vo::ClassGetMethod(vo_Class(), "BuildGlowMesh", 4));
        glowMesh->Setup(12, 24, true);
    }
    if (!Alive(segmentPrefab))
        return;
    for (int32_t i = 0; i < kBeamSegments; ++i)
    {
        GameObject_o* copy = DorodEngine::Object_InstantiateOf<GameObject_o>(segmentPrefab);
        if (copy == nullptr)
            continue;
        copy->get_transform()->SetParent(get_transform());
        BeamSegment_o* segment = DorodEngine::GameObject_GetComponentOf<BeamSegment_o>(copy);
        if (segment == nullptr)
            continue;
        // The probe's place comes from this index and not from its position in the list, so a
        // skipped copy leaves a gap without shifting the others.
        segment->index = i;
        segments->Add(segment);
    }
}

void BendingBeam_o::Attach(Transform_o* target)
{
    anchor = target;
    if (Alive(anchor))
    {
        Transform_o* self = get_transform();
        self->set_position(anchor->get_position());
        self->set_eulerAngles(anchor->get_eulerAngles());
    }
    get_gameObject()->SetActive(true);
    machine.SetState(Action(this, "Restart"), Action(this, "Refresh"), Action(this, "ApplyLength"));
}

void BendingBeam_o::Stop()
{
    machine.Clear();
    get_gameObject()->SetActive(false);
}

void BendingBeam_o::Update()
{
    // Refresh puts the beam on the rim at depth 0, and the anchor's full pose, depth included,
    // then replaces that. Without a live anchor the beam stays on the rim at its last angle.
    machine.Update();
    if (Alive(anchor))
    {
        Transform_o* self = get_transform();
        self->set_position(anchor->get_position());
        self->set_eulerAngles(anchor->get_eulerAngles());
    }
}

void BendingBeam_o::LateUpdate()
{
    machine.UpdateSecondary();
}

void BendingBeam_o::SetLength(float x)
{
    // Stored first because the mesh builders, the tip and the collider read the field. A length of
    // 0 or less becomes 0.01.
    length = std::max(x, 0.01f);
    if (coreMesh != nullptr)
        coreMesh->Refresh();
    if (glowMesh != nullptr)
        glowMesh->Refresh();
    UpdateTip();
    UpdateCollider();
}

void BendingBeam_o::Restart()
{
    elapsed = 0.0f;
    length = maxLength;
    const float a = Alive(anchor) ? GameUtil_o::Angle360(anchor->get_position()) : 0.0f;
    // Filling every entry with one angle starts the beam straight; old entries would bend it
    // towards where it was last fired.
    for (int32_t i = 0; i < BeamLength(angleHistory); ++i)
        angleHistory->At(i) = a;
    PlaceOnRim(get_transform(), angleHistory->At(0));
    Refresh();
}

void BendingBeam_o::Refresh()
{
    // The probes are laid out before the history moves on, so they follow the previous frame's
    // angles, while the shapes built in LateUpdate use the new ones.
    UpdateSegments();
    UpdateWidth();
    UpdateHistory();
    UpdatePhases();
}

void BendingBeam_o::ApplyLength()
{
    SetLength(length);
}

void BendingBeam_o::UpdateSegments()
{
    blocked = false;
    length = maxLength;
    const int32_t n = kBeamSegments;
    for (int32_t i = 0; i < segments->Count(); ++i)
    {
        BeamSegment_o* segment = segments->At(i);
        if (!Alive(segment))
            continue;
        Transform_o* t = segment->get_transform();
        if (!blocked && segment->touching)
        {
            // The depth must be read before the probe is laid out again below. The list runs in
            // order of index, so if 15 and 20 both touch, 15 sets the cut and blocked keeps 20
            // from replacing it.
            length = t->get_position().z;
            blocked = true;
        }
        const float x = static_cast<float>(segment->index) / static_cast<float>(n);
        BeamPoint(BendAt(x), x * maxLength).ApplyTo(t, false);
        Vector3_v local = t->get_localPosition();
        local.y += kBeamProbeLift;
        t->set_localPosition(local);
    }
}

void BendingBeam_o::UpdateWidth()
{
    elapsed += DorodEngine::Time_o::get_deltaTime();
    if (widthCurve != nullptr)
        widthFactor = widthCurve->Evaluate(elapsed * 2.0f);
}

void BendingBeam_o::UpdateHistory()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    if (Alive(anchor))
        angleHistory->At(0) = GameUtil_o::Angle360(anchor->get_position());
    // Going upwards, each entry eases towards a neighbour already moved this frame. After a jump
    // from 0 to 90 at 0.05 s the factor is 0.45, giving 40.5, then 18.225, and so on.
    for (int32_t i = 1; i < BeamLength(angleHistory); ++i)
        angleHistory->At(i) = Mathf_v::LerpAngle(angleHistory->At(i), angleHistory->At(i - 1), dt * 9.0f);
    PlaceOnRim(get_transform(), angleHistory->At(0));
}

void BendingBeam_o::UpdatePhases()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // Falling phases carry the waves towards the far end: three turns a second over two waves is
    // 1.5 full lengths a second for Wave1, and seven over three is about 2.3 for Wave2.
    phase1 += dt * 360.0f * -3.0f;
    phase2 += dt * 360.0f * -7.0f;
}

float BendingBeam_o::BendAt(float f)
{
    const int32_t last = BeamLength(angleHistory) - 1;
    // The factor 4 is the last index of the five entries and must change with their number. For f
    // = 0.375, x is 1.5, so entries 1 and 2 are mixed half and half; for f = 0.25 both reads fall
    // on entry 1.
    const float x = 4.0f * f;
    const float t = std::fmod(x, 1.0f);
    // Both reads stay inside the history, whatever fraction comes in.
    const int32_t lo = std::clamp(static_cast<int32_t>(x), 0, last);
    const int32_t hi = std::clamp(static_cast<int32_t>(x + 0.9999f), 0, last);
    return Mathf_v::DeltaAngle(angleHistory->At(0),
                               Mathf_v::LerpAngle(angleHistory->At(lo), angleHistory->At(hi), t));
}

float BendingBeam_o::Wave1(float x)
{
    return std::sin((x * 360.0f * 2.0f + phase1) * kBeamDegToRad);
}

float BendingBeam_o::Wave2(float x)
{
    return std::cos((x * 360.0f * 3.0f + phase2) * kBeamDegToRad);
}

void BendingBeam_o::BuildCoreMesh(GridVertexArray* vertexArray, GridUvArray* uvArray, int32_t columns, int32_t rows)
{
    BuildMesh(vertexArray, uvArray, columns, rows, true);
}

void BendingBeam_o::BuildGlowMesh(GridVertexArray* vertexArray, GridUvArray* uvArray, int32_t columns, int32_t rows)
{
    BuildMesh(vertexArray, uvArray, columns, rows, false);
}

void BendingBeam_o::BuildMesh(GridVertexArray* vertexArray, GridUvArray* uvArray, int32_t columns, int32_t rows,
                              bool core)
{
    if (vertexArray == nullptr || uvArray == nullptr || columns <= 0 || rows <= 0)
        return;
    const int32_t count = (columns + 1) * (rows + 1);
    if (BeamLength(vertexArray) < count || BeamLength(uvArray) < count)
        return;
    // The sway is in degrees, as it is taken off the bend.
    const float w = core ? 0.1f : 0.2f;
    for (int32_t r = 0; r <= rows; ++r)
    {
        const float d = static_cast<float>(r) / static_cast<float>(rows);
        float profile = 1.0f;
        float f = 0.0f;
        // The first fifth of the rows rounds off the beam's start within 1% of its length. Row 0
        // has radius 0; row 2 of 24 has q = 0.417, a profile of about 0.85 and lies at 0.17% of
        // the length. At q = 1 both branches meet at profile 1 and f = 0.01.
        if (d <= 0.2f)
        {
            const float q = d / 0.2f;
            profile = std::sin(std::sqrt(q) * 90.0f * kBeamDegToRad);
            f = q * q * 0.01f;
        }
        else
        {
            f = (d - 0.2f) / 0.8f * 0.99f + 0.01f;
        }
        const float L = f * length;
        // Measured against maxLength, not length, so a cut beam keeps its bend, waves and texture
        // at each depth instead of squeezing them. The clamp matters because a cut is a world
        // depth and can exceed maxLength.
        const float u = BeamClamp01(L / maxLength);
        TubeCoord_v centre = BeamPoint(BendAt(u) - Wave1(u) * w, L);
        const Vector3_v P = centre.GetProjectedPosition();
        const float E = centre.GetProjectedScale();
        float h = 0.0f;
        float width = 0.0f;
        if (core)
        {
            // The sum stays between 0.8 and 1, so the root is always real.
            h = std::sqrt(Wave2(u) * 0.1f + 0.9f);
            width = coreWidth;
        }
        else
        {
            h = Wave2(u) * 0.2f + 0.8f;
            width = widthScale;
        }
        const float R = profile * E * widthFactor * (h * 0.7f * width);
        for (int32_t c = 0; c <= columns; ++c)
        {
            const int32_t index = r * (columns + 1) + c;
            const float across = static_cast<float>(c) / static_cast<float>(columns);
            uvArray->At(index) = Vector2_v{across, u};
            // Runs from 140 degrees at the first column to 40 at the last, an open arch with its
            // top at the middle column.
            const float m = ((across - 0.5f) * -100.0f + 90.0f) * kBeamDegToRad;
            vertexArray->At(index) = Vector3_v{P.x + R * std::cos(m), P.y + R * std::sin(m) + kBeamMeshLift, P.z};
        }
    }
}

void BendingBeam_o::UpdateTip()
{
    const float u = BeamClamp01(length / maxLength);
    TubeCoord_v end = BeamPoint(BendAt(u) - Wave1(u) * 0.1f, length);
    const Vector3_v P = end.GetProjectedPosition();
    const float E = end.GetProjectedScale();
    const bool hasTip = Alive(tip);
    if (hasTip)
    {
        const float s = E * 0.7f * widthFactor;
        tip->set_localScale(Vector3_v{s, s, s});
        // The same radius as the core's last row, so the tip sits on top of the arch.
        const float lift = E * widthFactor * (std::sqrt(Wave2(u) * 0.1f + 0.9f) * 0.7f * coreWidth);
        tip->set_localPosition(Vector3_v{P.x, P.y + lift + kBeamMeshLift, P.z});
    }
    if (impact == nullptr && Alive(impactPrefab))
    {
        GameObject_o* spawned = Singleton<ObjectPool_o>::get_Instance()->Spawn(impactPrefab);
        if (spawned != nullptr)
        {
            Transform_o* t = spawned->get_transform();
            t->SetParent(get_transform());
            t->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 0.0f});
            impact = DorodEngine::GameObject_GetComponentOf<ParticleScaler_o>(spawned);
        }
    }
    if (Alive(impact))
    {
        impact->get_gameObject()->SetActive(blocked);
        if (blocked && hasTip)
        {
            // Needs the tip's position and scale from this frame, so it comes after the tip is
            // moved.
            impact->get_transform()->set_position(tip->get_position());
            impact->SetScale(tip->get_localScale().x * widthScale);
        }
    }
}

void BendingBeam_o::UpdateCollider()
{
    if (!Alive(beamCollider) || colliderPoints == nullptr || BeamLength(colliderPoints) <= 1)
        return;
    const int32_t count = BeamLength(colliderPoints);
    const int32_t k = count / 2;
    // Keeps the collider within maxLength even when the cut lies deeper.
    const float reach = std::min(length, maxLength);
    for (int32_t i = 0; i < k; ++i)
    {
        // Pairs point 0 with 19 and 9 with 10, so the outline runs down one side and back up the
        // other without crossing itself.
        const int32_t j = count - 1 - i;
        const float d = k > 1 ? static_cast<float>(i) / static_cast<float>(k - 1) * reach : 0.0f;
        // The waves are left out, so the collider bends with the beam but does not sway.
        TubeCoord_v at = BeamPoint(BendAt(d / maxLength), d);
        const Vector3_v P = at.GetProjectedPosition();
        const float g = colliderWidth * at.GetProjectedScale() * widthScale * 0.5f;
        colliderPoints->At(i) = Vector2_v{P.x - g, P.y + kBeamProbeLift};
        colliderPoints->At(j) = Vector2_v{P.x + g, P.y + kBeamProbeLift};
    }
    beamCollider->set_points(colliderPoints);
}

// The link is only kept for GetOwner; the beam's other methods do not read it.
void BendingBeam_o::SetOwner(vo::Vo2ZozObject* link)
{
    owner = link;
}

vo::Vo2ZozObject* BendingBeam_o::GetOwner()
{
    return owner;
}

int32_t BendingBeam_o::GetState()
{
    return 1;
}

GameObject_o* BendingBeam_o::GetGameObject()
{
    return get_gameObject();
}
} // namespace SpaceShooter
