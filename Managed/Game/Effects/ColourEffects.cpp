/*
 * Drives colour effects on UI graphics and renderers through four independent components.
 * ColourRotation picks one of four fixed colours from the clock, and GlowFlash runs a colour ramp
 * as a state and then puts the resting colour back. The other two pass their frame updates to a
 * helper object made in Awake, one set off by contacts, the other by being enabled. Targets are
 * looked up in Awake, and an effect without one stays idle.
 */
#include "Managed/Game/Effects/ColourEffects.h"

#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Time.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Color_v;
using DorodEngine::UI::Graphic_o;

// Seconds per colour, so a full round of four takes 0.32 s.
constexpr float kColourTime = 0.08f;

// Turns an object the engine no longer counts as alive into a plain nullptr, so GlowFlash's Awake
// can compare pointers.
Graphic_o* FindGraphic(DorodEngine::Component_o* self)
{
    Graphic_o* g = DorodEngine::Component_GetComponentInChildrenOf<Graphic_o>(self);
    return DorodEngine::Object_o::op_Implicit(g) ? g : nullptr;
}

int32_t IndexOfPhase(float phase)
{
    return phase < 1.0f ? 0 : phase < 2.0f ? 1 : phase < 3.0f ? 2 : 3;
}

float Clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}
} // namespace

// ---- ColourRotation

void ColourRotation_o::Awake()
{
    graphic = FindGraphic(this);
    // The four entries match the four steps in ColorAt and the indices from IndexOfPhase; change
    // them together.
    colours = vo::Array<Color_v>::New(4);
    colours->At(0) = Color_v{1.0f, 0.4f, 0.4f, 1.0f};
    colours->At(1) = Color_v{0.5f, 1.0f, 0.5f, 1.0f};
    colours->At(2) = Color_v{0.7f, 0.4f, 1.0f, 1.0f};
    colours->At(3) = Color_v{1.0f, 1.0f, 1.0f, 1.0f};
}

void ColourRotation_o::OnEnable()
{
    Restart();
}

// Restart and Update both read the time here, so their difference stays on one clock as long as
// useUnscaledTime does not change in between.
float ColourRotation_o::Now()
{
    return useUnscaledTime ? DorodEngine::Time_o::get_unscaledTime() : DorodEngine::Time_o::get_time();
}

void ColourRotation_o::Restart()
{
    startTime = Now();
}

void ColourRotation_o::Update()
{
    const Color_v c = ColorAt(Now() - startTime, kColourTime);
    if (Alive(graphic))
        graphic->set_color(c);
}

// At t = 0.2 with a step of 0.08 the phase is 2.5, which picks colour 2. step must not be zero.
Color_v ColourRotation_o::ColorAt(float t, float step)
{
    const float cycle = step * 4.0f;
    const float phase = std::fmod(t, cycle) / cycle * 4.0f;
    return colours->At(IndexOfPhase(phase));
}

// ---- GlowFlash

void GlowFlash_o::Awake()
{
    graphic = FindGraphic(this);
    // Read once here, not in Play, so playing again during a glow cannot save a ramp colour as the
    // resting one.
    if (graphic != nullptr)
        restColour = graphic->get_color();
}

void GlowFlash_o::Update()
{
    flashState.Update();
}

void GlowFlash_o::Play()
{
    // The states are looked up by method name, so a renamed method needs its string changed too.
    flashState.SetState(StateAction_o::New(this, vo::ClassGetMethod(vo_Class(), "BeginGlow", 0)),
                        StateAction_o::New(this, vo::ClassGetMethod(vo_Class(), "UpdateGlow", 0)));
}

void GlowFlash_o::BeginGlow()
{
    startTime = DorodEngine::Time_o::get_time();
}

void GlowFlash_o::UpdateGlow()
{
    const float t = DorodEngine::Time_o::get_time() - startTime;
    // At 25 units a second the ramp of length 3 repeats every 0.12 s.
    if (Alive(graphic))
        graphic->set_color(RampColour(t * 25.0f));
    if (t >= duration)
        flashState.SetState(StateAction_o::New(this, vo::ClassGetMethod(vo_Class(), "RestoreColour", 0)),
                            StateAction_o::New(this, vo::ClassGetMethod(vo_Class(), "Rest", 0)));
}

void GlowFlash_o::RestoreColour()
{
    if (Alive(graphic))
        graphic->set_color(restColour);
}

void GlowFlash_o::Rest()
{
}

Color_v GlowFlash_o::RampColour(float x)
{
    // The channels rise one after another: at x = 1.5 red is 1, green 0.6 and blue 0.2. At 3 all
    // fall back to 0.2.
    const float r = std::fmod(x, 3.0f);
    return Color_v{0.2f + 0.8f * Clamp01(r), 0.2f + 0.8f * Clamp01(r - 1.0f), 0.2f + 0.8f * Clamp01(r - 2.0f), 1.0f};
}
// ---- HitFlashOnContact

void HitFlashOnContact_o::Awake()
{
    relay = DorodEngine::GameObject_GetComponentOf<CollisionRelay_o>(get_gameObject());
    // Combine keeps the handlers that other components have added to the relay.
    if (DorodEngine::Object_o::op_Implicit(relay))
        relay->handlers = CollisionHandler_o::Combine(
            relay->handlers,
            CollisionHandler_o::New(this, vo::ClassGetMethod(HitFlashOnContact_o::vo_Class(), "OnContact", 3)));
    flash = vo::New<HitFlash_o>(get_gameObject());
}

void HitFlashOnContact_o::Update()
{
    if (flash != nullptr)
        flash->Update();
}

void HitFlashOnContact_o::OnContact(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t)
{
    // The handler stays on the relay while this component is disabled, so it checks for that
    // itself.
    if (get_isActiveAndEnabled() && flash != nullptr)
        flash->Flash();
}

// ---- MaterialFlashDriver

void MaterialFlashDriver_o::Awake()
{
    auto* renderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(get_gameObject());
    // Without a renderer flasher stays null, and Begin and Update then do nothing.
    if (!DorodEngine::Object_o::op_Implicit(renderer))
        return;
    flasher = vo::New<MaterialFlasher_o>(static_cast<DorodEngine::Material_o*>(renderer->get_material()));
}

void MaterialFlashDriver_o::OnEnable()
{
    Begin();
}

void MaterialFlashDriver_o::Begin()
{
    if (flasher == nullptr)
        return;
    flasher->SetActive(true);
    // Copied on each enable, so a changed interval or jitter takes effect the next time Begin
    // runs.
    flasher->interval = interval;
    flasher->SetJitter(jitter);
}

void MaterialFlashDriver_o::Update()
{
    if (flasher != nullptr)
        flasher->Update();
}
} // namespace SpaceShooter
