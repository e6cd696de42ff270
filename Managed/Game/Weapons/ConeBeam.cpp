/*
 * Runs a beam through grow, hold and fade with a state machine stepped by Update, and builds its
 * mesh and collider outline. Each Enter method stamps stateStart, from which StateTime gives the
 * Update methods their progress t. That t drives the width curve, the collider switch and the
 * moves from grow to hold and from fade to inactive.
 */
#include "Managed/Game/Weapons/ConeBeam.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Effects/GridVertexGenerator.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Transform_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

constexpr float kConeLength = 20.0f;
constexpr float kConeBase = 0.7f;

float ConeCurve(DorodEngine::AnimationCurve_o* curve, float t)
{
    // A missing curve means full width throughout the state.
    return curve != nullptr ? curve->Evaluate(t) : 1.0f;
}

} // namespace

void ConeBeam_o::Awake()
{
    gridMesh = GetComponent<GridMesh_o>();
    beamCollider = GetComponent<DorodEngine::PolygonCollider2D_o>();
}

void ConeBeam_o::Start()
{
    if (gridMesh == nullptr)
        return;
    // BuildMesh is bound by name and its four parameters, and is in place before the grid is set
    // up and refreshed.
    gridMesh->generator = GridVertexGenerator_o::New(this, vo::ClassGetMethod(vo_Class(), "BuildMesh", 4));
    gridMesh->Setup(400, 12, false);
    gridMesh->Refresh();
}

void ConeBeam_o::Update()
{
    stateMachine.Update();
    FollowTarget();
}

void ConeBeam_o::Fire(Transform_o* followed)
{
    target = followed;
    // Placing the beam before activating it keeps it from showing at its old position.
    FollowTarget();
    get_gameObject()->SetActive(true);
    stateMachine.SetState(Action(this, "EnterGrow"), Action(this, "UpdateGrow"));
}

void ConeBeam_o::Stop()
{
    stateMachine.SetState(Action(this, "EnterFade"), Action(this, "UpdateFade"));
}

void ConeBeam_o::BuildMesh(GridVertexArray* vertexArray, GridUvArray* uvArray, int32_t columns, int32_t rows)
{
    if (vertexArray == nullptr || uvArray == nullptr || columns <= 0 || rows <= 0)
        return;
    // A grid has one more vertex than cells each way: 400 x 12 cells need 401 x 13 = 5213 entries.
    // Shorter arrays are left untouched.
    const uintptr_t count = static_cast<uintptr_t>((columns + 1) * (rows + 1));
    if (vertexArray->maxLength < count || uvArray->maxLength < count)
        return;
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= columns; ++c)
        {
            const int32_t index = c + r * (columns + 1);
            const float y = static_cast<float>(r) / static_cast<float>(rows);
            const float x = static_cast<float>(c) / static_cast<float>(columns);
            // The texture's first axis runs across the beam and its second along it, the reverse
            // of the mesh's x and y.
            uvArray->At(index) = Vector2_v{y, x};
            const float a = kConeLength * x;
            // Centres the width on the axis: at a = 20, y from 0 to 1 gives d from -11.5 to 11.5.
            float d = y * (a + 3.0f) - (a + 3.0f) * 0.5f;
            // The factor is 0 at the base, about 0.84 at a = 0.35 and 1 at 0.7, so the rounded tip
            // joins the straight sides without a step.
            if (a <= kConeBase)
                d *= std::sqrt(std::sin(a / kConeBase * 90.0f * 0.017453292f));
            vertexArray->At(index) = Vector3_v{a, d, 0.0f};
        }
    // The outline is written only while the collider is enabled. Its corners go round in order, so
    // the edges do not cross, and it is much narrower than the mesh: 3.6 against 11.5 either side
    // at the far end.
    if (Alive(beamCollider) && beamCollider->get_enabled())
    {
        colliderPoints->At(0) = Vector2_v{0.0f, 0.45f};
        colliderPoints->At(1) = Vector2_v{0.0f, -0.45f};
        colliderPoints->At(2) = Vector2_v{kConeLength, -3.6f};
        colliderPoints->At(3) = Vector2_v{kConeLength, 3.6f};
        beamCollider->set_points(colliderPoints);
    }
}

Transform_o* ConeBeam_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

float ConeBeam_o::StateTime(float duration)
{
    const float elapsed = DorodEngine::Time_o::get_time() - stateStart;
    // The result is not capped at 1. With a duration of 0 the raw seconds are used, so such a grow
    // or fade still takes one second.
    return duration > 0.0f ? elapsed / duration : elapsed;
}

void ConeBeam_o::SetYScale(float y)
{
    get_CachedTransform()->set_localScale(Vector3_v{1.0f, y, 1.0f});
}

void ConeBeam_o::SetColliderOn(bool on)
{
    if (Alive(beamCollider))
        beamCollider->set_enabled(on);
}

void ConeBeam_o::FollowTarget()
{
    // Once the target is gone the beam stays where it last was.
    if (!Alive(target))
        return;
    Transform_o* self = get_CachedTransform();
    // Scale is not copied, because the local y scale carries the beam's width.
    self->set_position(target->get_position());
    self->set_eulerAngles(target->get_eulerAngles());
}

void ConeBeam_o::EnterGrow()
{
    stateStart = DorodEngine::Time_o::get_time();
    if (gridMesh != nullptr)
        gridMesh->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    SetColliderOn(false);
}

void ConeBeam_o::UpdateGrow()
{
    const float t = StateTime(growDuration);
    SetYScale(ConeCurve(growCurve, t));
    if (t >= 0.5f && Alive(beamCollider) && !beamCollider->get_enabled())
        SetColliderOn(true);
    if (t >= 1.0f)
        stateMachine.SetState(Action(this, "EnterHold"), Action(this, "UpdateHold"));
}

void ConeBeam_o::EnterHold()
{
    stateStart = DorodEngine::Time_o::get_time();
    SetColliderOn(true);
}

void ConeBeam_o::UpdateHold()
{
    // Nothing here ends the hold, so t runs past 1 and the curve decides the width from there.
    SetYScale(ConeCurve(holdCurve, StateTime(holdDuration)));
}

void ConeBeam_o::EnterFade()
{
    stateStart = DorodEngine::Time_o::get_time();
}

void ConeBeam_o::UpdateFade()
{
    const float t = StateTime(fadeDuration);
    // A beam stopped at width 0.3 stays at 0.3 until the fade curve drops below that, so stopping
    // early causes no sudden widening.
    SetYScale(std::min(get_CachedTransform()->get_localScale().y, ConeCurve(fadeCurve, t)));
    if (gridMesh != nullptr)
        gridMesh->SetColor(1.0f, 1.0f, 1.0f, 1.0f - t);
    if (t >= 0.5f && Alive(beamCollider) && beamCollider->get_enabled())
        SetColliderOn(false);
    if (t >= 1.0f)
    {
        // Clearing first means the finished fade is not still set when the object is activated
        // again.
        stateMachine.Clear();
        get_gameObject()->SetActive(false);
    }
}
} // namespace SpaceShooter
