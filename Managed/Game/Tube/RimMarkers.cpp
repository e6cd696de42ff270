/*
 * Makes the markers once in play, then each frame either moves the ring or refreshes its
 * opacities, so the highlights stand still while the ring is animated. Opacity runs from the
 * registry's units through playerAngles to the sprites, with the dirty flag deciding whether
 * anything is repainted. The transforms and renderers sit in parallel lists that must keep the
 * same order. The transition listener steers the ring from event hub calls by writing its radius,
 * amplitude and animated flag, which later placing reads.
 */
#include "Managed/Game/Tube/RimMarkers.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
constexpr float kMarkersNoPlayer = -2.0f;
constexpr float kMarkersDimAlpha = 0.3f;
constexpr float kMarkersFadeDegrees = 45.0f;

bool MarkersAlive(DorodEngine::Object_o* o)
{
    return DorodEngine::Object_o::op_Implicit(o);
}
} // namespace

void RimMarkers_o::Start()
{
    if (DorodEngine::Application_o::get_isPlaying())
        Build();
}

void RimMarkers_o::OnEnable()
{
    // Zero is a valid player angle, so both slots must hold the negative "no player" value before
    // the first pass looks at them.
    SetPlayerAngle(0, kMarkersNoPlayer);
    SetPlayerAngle(1, kMarkersNoPlayer);
    UpdateHighlights();
}

void RimMarkers_o::Update()
{
    if (animated)
    {
        // The phase is not wrapped, so the curve's argument keeps growing past 1 while the ring is
        // animated.
        wavePhase += DorodEngine::Time_o::get_deltaTime() * 60.0f;
        Place(baseRadius);
    }
    else
        UpdateHighlights();
}

bool RimMarkers_o::AddMarker(DorodEngine::GameObject_o* prefab, MarkerTransformList* transforms,
                             MarkerRendererList* renderers)
{
    if (!MarkersAlive(prefab))
        return false;
    auto* marker = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(prefab));
    if (!MarkersAlive(marker))
        return false;
    marker->get_transform()->SetParent(get_transform(), false);
    // Activated explicitly, so the marker shows even when its prefab is kept inactive.
    marker->SetActive(true);
    transforms->Add(marker->get_transform());
    // Added in the same call as the transform, even when no renderer is found: index i must mean
    // the same marker in both lists, and Highlight skips a missing sprite.
    renderers->Add(DorodEngine::GameObject_GetComponentOf<DorodEngine::SpriteRenderer_o>(marker));
    return true;
}

void RimMarkers_o::Build()
{
    // Checked before anything is instantiated, so a missing prefab leaves the lists empty, not a
    // partial ring. The minor prefab matters only when minor markers are wanted.
    if (!MarkersAlive(markerPrefab) || (minorPerMarker > 0 && !MarkersAlive(minorMarkerPrefab)))
    {
        DorodEngine::Debug::LogError(vo::StringNew("RimMarkers: a marker prefab is missing; no markers are made"), this);
        return;
    }
    for (int32_t i = 0; i < markerCount; ++i)
    {
        // The order of adding is what Place relies on: the minors of major i fill indices i *
        // minorPerMarker onwards, so minorPerMarker must not change after this.
        AddMarker(markerPrefab, majorTransforms, majorRenderers);
        for (int32_t j = 0; j < minorPerMarker; ++j)
            AddMarker(minorMarkerPrefab, minorTransforms, minorRenderers);
    }
    Place(baseRadius);
    // The enable's pass ran before there were markers: the new ones get
    // their highlights at the next pass.
    dirty = true;
}

void RimMarkers_o::PlaceOne(DorodEngine::Transform_o* marker, float angle, float radius)
{
    if (!MarkersAlive(marker))
        return;
    // At angle 90 and phase 60 the curve is read at 0.25 + 0.167 = 0.417. Without a curve the wave
    // is 0 and the marker stands at the plain radius.
    const float wave = radiusCurve != nullptr ? radiusCurve->Evaluate(angle / 360.0f + wavePhase / 360.0f) : 0.0f;
    const float r = wave * waveAmplitude + radius;
    marker->set_position(GameUtil_o::AngleToVector(angle) * r);
    // Highlight works the marker's angle out from this rotation, so the 90 degrees here and the 90
    // there must change together.
    marker->set_rotation(DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, angle + 90.0f));
}

void RimMarkers_o::Place(float radius)
{
    const int32_t n = majorTransforms->Count();
    const int32_t m = minorPerMarker;
    for (int32_t i = 0; i < n; ++i)
    {
        // With 12 markers from 90 degrees, marker 11 comes to 330 + 90 = 420, which normalises to
        // 60.
        const float d =
            GameUtil_o::NormalizeAngle(static_cast<float>(i) / static_cast<float>(n) * 360.0f + static_cast<float>(startAngle));
        PlaceOne(majorTransforms->At(i), d, radius);
        for (int32_t j = 1; j <= m; ++j)
        {
            const int32_t k = (j - 1) + i * m;
            if (k >= minorTransforms->Count())
                break;
            // The m minors split the gap between two majors into m + 1 parts: 360 / 12 / 4 = 7.5
            // degrees apart for 3 minors.
            const float g = GameUtil_o::NormalizeAngle(d + 360.0f / static_cast<float>(n) / static_cast<float>(m + 1) *
                                                               static_cast<float>(j));
            PlaceOne(minorTransforms->At(k), g, radius);
        }
    }
}

void RimMarkers_o::SetPlayerAngle(int32_t index, float angle)
{
    if (index != 0 && index != 1)
        return;
    float& stored = playerAngles->At(static_cast<uintptr_t>(index));
    // "No player" is no angle: a change to or from it always counts, or a
    // player met near 358 degrees would look unchanged.
    const bool changed = stored < 0.0f || angle < 0.0f
                             ? stored != angle
                             : std::fabs(DorodEngine::Mathf::DeltaAngle(stored, angle)) >= 1.0f;
    // An ignored move leaves the stored angle alone, so slow drift adds up: from 90, 90.9 is
    // skipped, but 91 is then taken.
    if (!changed)
        return;
    stored = angle;
    dirty = true;
}

void RimMarkers_o::Highlight(DorodEngine::Transform_o* marker, DorodEngine::SpriteRenderer_o* sprite)
{
    if (!MarkersAlive(marker) || !MarkersAlive(sprite))
        return;
    float alpha = kMarkersDimAlpha;
    const float z = marker->get_eulerAngles().z;
    for (uintptr_t i = 0; i < 2; ++i)
    {
        const float p = playerAngles->At(i);
        if (p < 0.0f)
            continue;
        // The marker's z is its angle + 90, so z + 90 points to the opposite side and 180 - k is
        // the distance to the player. A marker at 120 has z = 210, giving 300; against a player at
        // 90, k is 150 and the distance 30, so the step is 30 / 45 = 2/3 and the alpha about 0.48.
        const float k = std::fabs(DorodEngine::Mathf::DeltaAngle(z + 90.0f, p));
        // The brighter of the two players' results wins; they do not add up.
        alpha = std::max(alpha, DorodEngine::Mathf::SmoothStep(1.0f, kMarkersDimAlpha, (180.0f - k) / kMarkersFadeDegrees));
    }
    DorodEngine::Color_v c = sprite->get_color();
    c.a = alpha;
    sprite->set_color(c);
}

void RimMarkers_o::UpdateHighlights()
{
    if (!DorodEngine::Application_o::get_isPlaying())
        return;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    for (int32_t i = 0; i < 2; ++i)
    {
        GameUnit_o* unit = MarkersAlive(registry) ? registry->GetAt(i) : nullptr;
        const bool present = MarkersAlive(unit) && unit->hitPoints > 0 && unit->get_gameObject()->get_activeSelf();
        // A negative stored value means no player, so a unit's angle is normalised before it is
        // stored.
        SetPlayerAngle(i, present ? GameUtil_o::NormalizeAngle(unit->orbit.angle) : kMarkersNoPlayer);
    }
    if (!dirty)
        return;
    dirty = false;
    for (int32_t i = 0; i < majorTransforms->Count(); ++i)
        Highlight(majorTransforms->At(i), majorRenderers->At(i));
    for (int32_t i = 0; i < minorTransforms->Count(); ++i)
        Highlight(minorTransforms->At(i), minorRenderers->At(i));
}

void MarkerCurves_o::Constructor()
{
}

// Only writes the values. The ring itself moves at its next Place, which Update calls while it is
// animated.
void MarkerCurves_o::Apply(RimMarkers_o* target, float t)
{
    if (!MarkersAlive(target))
        return;
    if (radius != nullptr)
        target->baseRadius = radius->Evaluate(t);
    if (amplitude != nullptr)
        target->waveAmplitude = amplitude->Evaluate(t);
}

void RimMarkersTransitionListener_o::Start()
{
    markers = GetComponent<RimMarkers_o>();
    PlainSingleton<EventHub_o>::get_Instance()->Register(reinterpret_cast<IEventHubListener_o*>(this));
    registered = true;
}

void RimMarkersTransitionListener_o::OnDestroy()
{
    // An object destroyed before its Start never registered, so there is nothing to take back.
    if (registered)
        PlainSingleton<EventHub_o>::get_Instance()->Unregister(reinterpret_cast<IEventHubListener_o*>(this));
    registered = false;
}

void RimMarkersTransitionListener_o::Rest(float radius, bool animate)
{
    if (!MarkersAlive(markers))
        return;
    markers->animated = animate;
    markers->baseRadius = radius;
    markers->waveAmplitude = 0.0f;
    // Placed at once, because Update does not place a ring that is not animated. The zero
    // amplitude above keeps the wave out of this radius.
    markers->Place(radius);
}

void RimMarkersTransitionListener_o::OnTransitionPhase1(bool begun, float)
{
    if (begun)
        Rest(10.0f, false);
}

void RimMarkersTransitionListener_o::OnTransitionPhase2(bool, float) {}
void RimMarkersTransitionListener_o::OnTransitionPhase3(bool, float) {}

void RimMarkersTransitionListener_o::OnTransitionPhase4(bool begun, float progress)
{
    // Phases 5 to 7 only apply curves and count on this flag staying set until the next Rest.
    if (begun && MarkersAlive(markers))
        markers->animated = true;
    if (curves1 != nullptr)
        curves1->Apply(markers, progress);
}

void RimMarkersTransitionListener_o::OnTransitionPhase5(bool, float progress)
{
    if (curves2 != nullptr)
        curves2->Apply(markers, progress);
}

void RimMarkersTransitionListener_o::OnTransitionPhase6(bool, float progress)
{
    if (curves3 != nullptr)
        curves3->Apply(markers, progress);
}

void RimMarkersTransitionListener_o::OnTransitionPhase7(bool, float progress)
{
    if (curves4 != nullptr)
        curves4->Apply(markers, progress);
}

void RimMarkersTransitionListener_o::OnTransitionPhase8(bool begun, float)
{
    if (begun)
        Rest(3.0f, false);
}

void RimMarkersTransitionListener_o::OnStageStarted(float)
{
    Rest(3.0f, false);
}

void RimMarkersTransitionListener_o::OnValuePopupShown(float) {}

bool RimMarkersTransitionListener_o::IsReadyToContinue()
{
    return true;
}
} // namespace SpaceShooter
