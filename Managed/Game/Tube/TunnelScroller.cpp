#include "Managed/Game/Tube/TunnelScroller.h"

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/RenderSettings.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>
#include <limits>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Vector3_v;

// The part of a tunnel's fog blend that leads to the exit, and the distance
// before the end at which the end piece goes.
constexpr float kScrollerExitSpan = 80.0f;
constexpr float kScrollerEndMargin = 40.0f;
constexpr float kScrollerOuterFog = 0.02f;
constexpr int32_t kScrollerDontRequireReceiver = 1;

bool ScrollerAlive(const DorodEngine::Object_o* o)
{
    return DorodEngine::Object_o::op_Implicit(const_cast<DorodEngine::Object_o*>(o));
}

// Truncation towards zero into 32 bits, saturating.
int32_t ScrollerTruncate(float x)
{
    if (!(x == x))
        return 0;
    if (x >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

void ScrollerBuildAgainst(DorodEngine::GameObject_o* piece, DorodEngine::GameObject_o* section)
{
    piece->SendMessage(vo::StringNew("BuildAgainst"), section, kScrollerDontRequireReceiver);
}
} // namespace

DorodEngine::Transform_o* TunnelScroller_o::OwnTransform()
{
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    return cachedTransform;
}

void TunnelScroller_o::Start()
{
    Init();
}

void TunnelScroller_o::OnEnable()
{
    scrollOffset = 0.0f;
    SetEndless(endless);
}

void TunnelScroller_o::Init()
{
    if (prepared)
        return;
    prepared = true;
    track->Build(firstSection, copyCount);
    TubeWallSection_o* first = track->get_FirstSection();
    if (!ScrollerAlive(first))
        return;
    if (ScrollerAlive(mouthPiece))
        ScrollerBuildAgainst(mouthPiece->get_gameObject(), first->get_gameObject());
    if (ScrollerAlive(endPiece))
    {
        endRenderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(endPiece);
        endPiece->SetActive(true);
        ScrollerBuildAgainst(endPiece, first->get_gameObject());
    }
}

void TunnelScroller_o::Restart()
{
    Init();
    givenBack = false;
    scrollOffset = 0.0f;
    track->Scroll(0.0f, limit);
    SetEndless(endless);
}

void TunnelScroller_o::SetEndless(bool flag)
{
    if (flag)
        limit = -1.0f;
    else if (limit == -1.0f)
    {
        auto* section = DorodEngine::Component_GetComponentInChildrenOf<TubeWallSection_o>(this, true);
        const float length = ScrollerAlive(section) ? section->get_Length() : 0.0f;
        const int32_t whole = ScrollerTruncate(length);
        // A section shorter than 1 counts as none: the tunnel ends here.
        if (whole < 1)
            limit = -scrollOffset;
        else
            limit = length * static_cast<float>(ScrollerTruncate(length - scrollOffset + 0.5f) / whole);
    }
    endless = flag;
}

bool TunnelScroller_o::IsFinished()
{
    return limit != -1.0f && limit + scrollOffset <= 0.0f;
}

DorodEngine::Color_v TunnelScroller_o::GetColor()
{
    return track->GetColor();
}

void TunnelScroller_o::SetColor(float r, float g, float b, float a)
{
    track->SetColor(r, g, b, a);
}

void TunnelScroller_o::Update()
{
    DorodEngine::Transform_o* own = OwnTransform();
    const float dz = DorodEngine::Time_o::get_deltaTime() * speed;
    const float z = own->get_localPosition().z;
    const float focal = TubeProjection_o::vo_GetStatics()->focal;
    if (dz + z + scrollOffset >= focal)
    {
        // Still on the way to the viewer's plane.
        own->set_localPosition(Vector3_v{0.0f, 0.0f, z + dz});
        scrollOffset = 0.0f;
    }
    else if (limit != -1.0f && limit <= -scrollOffset)
        scrollOffset = -limit;
    else
    {
        // The mouth stops exactly at the viewer's plane; the rest scrolls.
        const float d = z > focal ? focal - z : 0.0f;
        own->set_localPosition(own->get_localPosition() + Vector3_v{0.0f, 0.0f, d});
        scrollOffset = scrollOffset + dz - d;
    }
    track->Scroll(scrollOffset, limit);

    if (ScrollerAlive(endPiece))
    {
        if (limit == -1.0f || limit + scrollOffset >= kScrollerEndMargin)
        {
            if (!endPiece->get_activeSelf())
                endPiece->SetActive(true);
            endPiece->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, track->get_VisibleEnd()});
        }
        else if (endPiece->get_activeSelf())
            endPiece->SetActive(false);
    }

    const float here = own->get_localPosition().z;
    if (here >= focal)
    {
        DorodEngine::Color_v fog;
        float density;
        const float left = limit + scrollOffset - kScrollerEndMargin;
        if (limit == -1.0f || left > kScrollerExitSpan)
        {
            // The blend reads where the tunnel stood before this frame's move.
            const float a = std::sqrt(DorodEngine::Mathf::Clamp01((z - focal) / 10.0f));
            fog = DorodEngine::Color_v::Lerp(insideColor, outsideColor, a);
            density = DorodEngine::Mathf::Lerp(fogDensity, kScrollerOuterFog, a);
        }
        else
        {
            // Past the end the root goes negative; the lerps clamp to 1.
            const float rest = 1.0f - left / kScrollerExitSpan;
            const float a = std::sqrt(rest);
            if (limit <= 120.0f)
            {
                fog = DorodEngine::Color_v::Lerp(outsideColor, exitColor, a);
                density = kScrollerOuterFog;
            }
            else
            {
                fog = DorodEngine::Color_v::Lerp(insideColor, exitColor, a);
                density = DorodEngine::Mathf::Lerp(fogDensity, kScrollerOuterFog, a);
            }
        }
        DorodEngine::RenderSettings_o::set_fogColor(fog);
        DorodEngine::RenderSettings_o::set_fogDensity(density);
        if (ScrollerAlive(endRenderer))
        {
            auto* material = vo::As<DorodEngine::Material_o>(endRenderer->get_material());
            if (ScrollerAlive(material))
                material->set_color(fog);
        }
    }

    if (limit != -1.0f && limit + scrollOffset <= 0.0f)
        get_gameObject()->SetActive(false);
}

void TunnelTransitionListener_o::Awake()
{
    tunnel = GetComponent<TunnelScroller_o>();
    PlainSingleton<EventHub_o>::get_Instance()->Register(reinterpret_cast<IEventHubListener_o*>(this));
    registered = true;
}

void TunnelTransitionListener_o::OnDestroy()
{
    if (registered)
        PlainSingleton<EventHub_o>::get_Instance()->Unregister(reinterpret_cast<IEventHubListener_o*>(this));
    registered = false;
}

void TunnelTransitionListener_o::Reset()
{
    if (!ScrollerAlive(tunnel))
        return;
    tunnel->Restart();
    DorodEngine::Transform_o* t = tunnel->get_transform();
    t->set_position(Vector3_v{0.0f, 0.0f, farZ});
    tunnel->speed = 0.0f;
    get_transform()->set_localScale(Vector3_v{});
}

void TunnelTransitionListener_o::PlaceByCurve(float t)
{
    if (!ScrollerAlive(tunnel) || placementCurve == nullptr)
        return;
    get_transform()->set_localScale(Vector3_v{1.0f, 1.0f, 1.0f});
    tunnel->get_transform()->set_position(Vector3_v{0.0f, 0.0f, nearZ + placementCurve->Evaluate(t) * (farZ - nearZ)});
}

void TunnelTransitionListener_o::SetSpeed(float v)
{
    if (ScrollerAlive(tunnel))
        tunnel->speed = v;
}

void TunnelTransitionListener_o::OnTransitionPhase1(bool begun, float)
{
    if (!begun)
        return;
    get_gameObject()->SetActive(false);
    Reset();
}

void TunnelTransitionListener_o::OnTransitionPhase2(bool, float) {}
void TunnelTransitionListener_o::OnTransitionPhase3(bool, float) {}
void TunnelTransitionListener_o::OnTransitionPhase4(bool, float) {}
void TunnelTransitionListener_o::OnTransitionPhase5(bool, float) {}
void TunnelTransitionListener_o::OnTransitionPhase6(bool, float) {}

void TunnelTransitionListener_o::OnTransitionPhase7(bool begun, float progress)
{
    if (begun)
        get_gameObject()->SetActive(true);
    PlaceByCurve(progress);
}

void TunnelTransitionListener_o::OnTransitionPhase8(bool, float)
{
    SetSpeed(-3.0f);
}

void TunnelTransitionListener_o::OnStageStarted(float) {}

void TunnelTransitionListener_o::OnValuePopupShown(float value)
{
    if (!ScrollerAlive(tunnel))
        return;
    tunnel->speed = value;
    tunnel->SetEndless(false);
}

bool TunnelTransitionListener_o::IsReadyToContinue()
{
    if (!ScrollerAlive(tunnel))
        return true;
    if (!tunnel->IsFinished())
        return false;
    // Given back once a run: a second give-back would hand the object to
    // two spawns.
    if (!tunnel->givenBack)
    {
        tunnel->givenBack = true;
        ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
        if (pool != nullptr)
            pool->Despawn(tunnel->get_gameObject());
    }
    return true;
}
} // namespace SpaceShooter
