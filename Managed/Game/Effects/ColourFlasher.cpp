/*
 * Blinks a material by writing a colour and an amount to its flash shader properties. SetFlashing
 * sets the amount and rearms the timer; Update then writes one colour per interval, chosen by
 * ColourOfStep from a running step count. Without a live material the writes are skipped while the
 * count goes on.
 */
#include "Managed/Game/Effects/ColourFlasher.h"

#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::Color_v;

namespace
{
// The flash shader's two properties, looked up once.
int32_t FlasherColourId()
{
    static const int32_t id = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashColor"));
    return id;
}

int32_t FlasherAmountId()
{
    static const int32_t id = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount"));
    return id;
}

DorodEngine::Vector4_v FlasherVector(Color_v c)
{
    return DorodEngine::Vector4_v{c.r, c.g, c.b, c.a};
}
} // namespace

void ColourFlasher_o::Constructor(DorodEngine::Material_o* m)
{
    interval = 0.03f;
    material = m;
}

void ColourFlasher_o::set_Interval(float value) { interval = value; }

// The integer Range leaves out its upper bound, so a positive jitter starts at step 0 to 4;
// otherwise the step is left alone.
void ColourFlasher_o::SetJitter(float x)
{
    jitter = x;
    if (x > 0.0f)
        step = DorodEngine::Random_o::Range(0, 5);
}

Color_v ColourFlasher_o::ColourOfStep(int32_t s)
{
    switch (s % 6)
    {
    case 0: return Color_v{1.0f, 0.0f, 0.0f, 1.0f};
    case 1: return Color_v{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    case 2: return Color_v{1.0f, 0.0f, 1.0f, 1.0f};
    case 3: return Color_v{0.5f, 0.5f, 0.5f, 1.0f};
    case 4: return Color_v{0.0f, 0.0f, 1.0f, 1.0f};
    default: return Color_v{1.0f, 1.0f, 1.0f, 1.0f}; // 5, and a negative remainder once the count wraps
    }
}

void ColourFlasher_o::SetFlashing(bool on)
{
    flashing = on;
    if (!DorodEngine::Object_o::op_Implicit(material))
        return;
    if (on)
    {
        // With the last change at time 0, the next Update writes a colour as soon as game time is
        // at least one interval; step keeps its value, so the cycle resumes where it stopped.
        lastChange = 0.0f;
        material->SetFloat(FlasherAmountId(), 0.5f);
    }
    else
    {
        material->SetVector(FlasherColourId(), FlasherVector(Color_v{1.0f, 1.0f, 1.0f, 1.0f}));
        material->SetFloat(FlasherAmountId(), 0.0f);
    }
}

void ColourFlasher_o::Update()
{
    const float now = DorodEngine::Time_o::get_time();
    if (!flashing || now - lastChange < interval)
        return;
    if (DorodEngine::Object_o::op_Implicit(material))
        material->SetVector(FlasherColourId(), FlasherVector(ColourOfStep(step)));
    lastChange = now;
    // Shifting the recorded time moves the next change: interval 0.03 with jitter 0.01 waits 0.02
    // to 0.04 s, plus the rest of the frame.
    if (jitter > 0.0f)
        lastChange += DorodEngine::Random_o::Range(-jitter, jitter);
    // Counted as unsigned because signed overflow is undefined.
    step = static_cast<int32_t>(static_cast<uint32_t>(step) + 1u);
}
} // namespace SpaceShooter
