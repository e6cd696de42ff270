/*
 * Keeps a panel beside a boss on screen, with a bar and a pivot aimed back at it. Start hides the
 * panel and subscribes to the progress object, whose change event runs Refresh to choose the
 * target and show the panel. From then on Update drives Tick, which recomputes place, scale and
 * connector from the two cameras.
 */
#include "Managed/Game/Hud/BossCallout.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;
} // namespace

void BossCallout_o::Awake()
{
    panel = GetComponent<DorodEngine::RectTransform_o>();
}

void BossCallout_o::Start()
{
    // Hiding the object stops its updates but not the listener added below, which is what brings
    // it back.
    get_gameObject()->SetActive(false);
    GameDirector_o* director =
        Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
    RootPrefabs_o* refs = director != nullptr ? director->get_SceneRefs() : nullptr;
    progress = Object_o::op_Implicit(refs) ? refs->bossProgress : nullptr;
    if (!Object_o::op_Implicit(progress))
        return;
    // Kept in a field so that OnDestroy can remove the very same handler.
    refreshHandler = ProgressChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "Refresh", 0));
    progress->AddListener(refreshHandler);
}

void BossCallout_o::OnDestroy()
{
    if (Object_o::op_Implicit(progress) && refreshHandler != nullptr)
        progress->RemoveListener(refreshHandler);
}

void BossCallout_o::Refresh()
{
    if (!Object_o::op_Implicit(progress) || !progress->IsActive())
        return;
    record = ProgressTracker_o::CurrentRecord();
    if (record == nullptr)
        return;
    // The index comes from the save data (or the cloud's copy of it): one
    // outside the scene's targets is reported, not followed.
    const int32_t index = record->dayIndex;
    // With two targets, indices 0 and 1 pass. The cast is reached only for a non-null array.
    if (targets == nullptr || index < 0 || index >= static_cast<int32_t>(targets->maxLength))
    {
        DorodEngine::Debug::LogError(
            vo::Format("BossCallout: boss index {0} is outside the {1} targets; the callout stays hidden", index,
                       targets != nullptr ? static_cast<int32_t>(targets->maxLength) : 0),
            this);
        return;
    }
    get_gameObject()->SetActive(true);
    target = targets->At(static_cast<uintptr_t>(index));
    if (Object_o::op_Implicit(label))
        label->set_text(vo::Format("{0}%", progress->GetSavedHealth()));
}

void BossCallout_o::Update()
{
    Tick();
}

void BossCallout_o::Tick()
{
    if (!Object_o::op_Implicit(target) || !Object_o::op_Implicit(panel))
        return;
    using DorodEngine::RectTransformUtility_o;
    const Vector3_v at = target->position();
    const Vector2_v s0 = RectTransformUtility_o::WorldToScreenPoint(worldCamera, at);
    // A second point one world unit to the right measures how large a unit appears on screen.
    const Vector2_v s1 = RectTransformUtility_o::WorldToScreenPoint(worldCamera, Vector3_v{at.x + 1.0f, at.y, at.z});
    auto* parent = DorodEngine::Object_CastTo<DorodEngine::RectTransform_o>(panel->get_parent());
    if (!Object_o::op_Implicit(parent))
        return;
    Vector2_v p0{};
    Vector2_v p1{};
    // Both points are needed for the scale, so if either conversion fails the panel keeps its last
    // place.
    if (!RectTransformUtility_o::ScreenPointToLocalPointInRectangle(parent, s0, uiCamera, &p0) ||
        !RectTransformUtility_o::ScreenPointToLocalPointInRectangle(parent, s1, uiCamera, &p1))
        return;
    // Local points (200, 100) and (300, 100) are 100 apart, so k is 1, and offsets of 50 and 30
    // put the panel at (250, 130).
    const float k = std::hypot(p0.x - p1.x, p0.y - p1.y) / 100.0f;
    const Vector3_v placed{p0.x + k * offsetX, p0.y + k * offsetY, 2.0f};
    panel->set_localPosition(placed);
    panel->set_localScale(Vector3_v{k, k, k});
    // Dividing by k cancels the panel's own scale, which its children inherit. In the example
    // above the vector is (-50, -30), and it stays so at any other k.
    AimConnector(Vector2_v{(p0.x - placed.x) / k, (p0.y - placed.y) / k});
}

void BossCallout_o::AimConnector(Vector2_v v)
{
    const float length = std::hypot(v.x, v.y);
    // For (-50, -30) the length is about 58.31; a connector at x 10 gets a width of (58.31 - 10) *
    // 0.5, about 24.15.
    if (Object_o::op_Implicit(connector))
        connector->set_sizeDelta(Vector2_v{(length - connector->localPosition().x) * 0.5f, 4.0f});
    // The same vector points down and to the left, giving about 211 degrees.
    if (Object_o::op_Implicit(pivot))
        pivot->set_eulerAngles(Vector3_v{0.0f, 0.0f, GameUtil_o::Angle360(v.x, v.y)});
}
} // namespace SpaceShooter
