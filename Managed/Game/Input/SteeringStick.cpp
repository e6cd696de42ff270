/*
 * Turns one half of the screen into a horizontal steering control and mirrors it in an animator
 * and a knob. Awake finds the parts, Start measures the screen and picks the input source, and
 * Update drives that source before it refreshes the visuals. The queries read the source on demand
 * and apply the disabled flag and the flip themselves. Until Start has run there is no source, and
 * they answer 0 and inactive.
 */
#include "Managed/Game/Input/SteeringStick.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/Game/Gameplay/CameraFitting.h"
#include "Managed/Game/Hud/ScreenDesign.h"
#include "Managed/Game/Input/MouseRegionSource.h"
#include "Managed/Game/Input/TouchButtonSource.h"
#include "Managed/Game/Input/TouchStickSource.h"
#include "Managed/Game/Services/AxisPairControl.h"
#include "Managed/Game/Services/RemoteContent.h"

namespace SpaceShooter
{
namespace
{
// The platforms steered with the mouse and keys: the two editors and the
// desktop player.
bool SteeringOnDesktop(int32_t platform)
{
    return platform == 7 || platform == 0 || platform == 2;
}

// The runtime platform code (Application.platform), asked once per stick.
int32_t SteeringPlatform()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_platform()")();
}
} // namespace

void SteeringStick_o::Awake()
{
    cachedTransform = get_transform();
    knob = cachedTransform->Find(VO_LITERAL(kKnobName));
    animator = GetComponent<DorodEngine::Animator_o>();
}

// flipped must be set before this runs, since the region, anchor, source and rotation are worked
// out from it once, here. On a 640 x 960 screen the flipped region starts at y = 480 and its
// anchor is (320, 844.8).
void SteeringStick_o::Start()
{
    const float w = static_cast<float>(DorodEngine::Screen_o::get_width());
    const float h = static_cast<float>(DorodEngine::Screen_o::get_height());
    if (flipped)
    {
        region = DorodEngine::Rect_v{0.0f, h / 2.0f, w, h / 2.0f};
        anchor = DorodEngine::Vector2_v{w * 0.5f, h * 0.88f};
    }
    else
    {
        region = DorodEngine::Rect_v{0.0f, 0.0f, w, h / 2.0f};
        anchor = DorodEngine::Vector2_v{w * 0.5f, h * 0.12f};
    }
    const float fitted = ScreenDesign_o::GetFittedSize().x;
    if (RemoteContent_o::GetControlMode() == 1)
        source = vo::New<TouchButtonSource_o>(flipped ? 1 : 0);
    else
    {
        // Scaling keeps the travel in proportion to the layout: at a fitted width of 800, radius
        // 80 gives r = 100 and deadZone 20 gives d = 25.
        const float r = radius * fitted / 640.0f;
        const float d = fitted * deadZone / 640.0f;
        if (SteeringOnDesktop(SteeringPlatform()))
        {
            auto* keys = vo::New<AxisPairControl_o>(vo::StringNew(flipped ? kFlippedAxisStem : kAxisStem));
            source = vo::New<MouseRegionSource_o>(keys, region, DorodEngine::Vector2_v{r, 0.0f},
                                                  DorodEngine::Vector2_v{d, 0.0f});
        }
        else
            source = vo::New<TouchStickSource_o>(region, DorodEngine::Vector4_v{r, 0.0f, d, 0.0f});
    }
    if (flipped && DorodEngine::Object_o::op_Implicit(cachedTransform))
    {
        const DorodEngine::Vector3_v e = cachedTransform->eulerAngles();
        cachedTransform->set_eulerAngles(DorodEngine::Vector3_v{e.x, e.y, 180.0f});
    }
}

void SteeringStick_o::Update()
{
    // Sampled before the source updates, to be compared with the state after it. A stick disabled
    // between frames reads inactive both times, so the animator and knob keep their last state.
    const bool wasActive = IsActive();
    const float before = get_Value();
    if (source != nullptr)
        InputControl_UpdateVirtual(source);
    const bool nowActive = IsActive();
    const bool hasAnimator = DorodEngine::Object_o::op_Implicit(animator);
    if (nowActive != wasActive && hasAnimator)
        animator->SetBool(VO_LITERAL(kPressedParameter), nowActive);
    const float after = get_Value();
    if (after != before && hasAnimator)
        animator->SetFloat(VO_LITERAL(kValueParameter), after);
    // No main camera in this frame (a scene between cameras): the stick
    // stays where it was.
    DorodEngine::Camera_o* camera = DorodEngine::Camera_o::main();
    if (DorodEngine::Object_o::op_Implicit(camera) && DorodEngine::Object_o::op_Implicit(cachedTransform))
    {
        const DorodEngine::Vector3_v world =
            camera->ScreenToWorldPoint(DorodEngine::Vector3_v{anchor.x, anchor.y, 0.0f});
        cachedTransform->set_position(DorodEngine::Vector3_v{world.x, world.y, 0.0f});
    }
    // wasActive lets the release frame through: the value is 0 by then, which centres the knob,
    // and later idle frames leave it alone.
    if ((nowActive || wasActive) && DorodEngine::Object_o::op_Implicit(knob))
    {
        const DorodEngine::Vector3_v p = knob->localPosition();
        // Takes the unscaled radius: 80 x 0.5 x 0.01 puts the knob at 0.4. On a flipped stick the
        // negated value and the 180 degree turn cancel out, so the knob still follows the finger.
        knob->set_localPosition(DorodEngine::Vector3_v{radius * get_Value() * CameraSizer_o::get_UnitsPerPixel(), p.y, p.z});
    }
}

float SteeringStick_o::get_Value()
{
    if (disabled || source == nullptr)
        return 0.0f;
    const float x = source->GetValueInChain().x;
    return flipped ? -x : x;
}

void SteeringStick_o::SetDisabled(bool value)
{
    // Only the flag changes, so a press held throughout reads again once the flag is cleared,
    // without a new press.
    disabled = value;
}

bool SteeringStick_o::IsActive()
{
    return !disabled && source != nullptr && source->IsActiveInChain();
}

bool SteeringStick_o::IsPressed()
{
    return IsActive();
}

void SteeringStick_o::DestroySelf()
{
    DorodEngine::Object_o::DestroyObject(get_gameObject(), 0.0f);
}

InputControl_o* SteeringStick_o::get_Source()
{
    return source;
}

DorodEngine::Rect_v SteeringStick_o::get_Region()
{
    return region;
}

DorodEngine::Vector2_v SteeringStick_o::get_Anchor()
{
    return anchor;
}
} // namespace SpaceShooter
