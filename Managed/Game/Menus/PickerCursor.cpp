/*
 * Moves a marker towards the picker's current entry each frame, while its size and animator look
 * are set by calls from outside. Follow reads the entry's offset from the picker and passes it to
 * MoveTo; the references found in Awake may be missing, so the methods check those they use.
 */
#include "Managed/Game/Menus/PickerCursor.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/Easing.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Mathf_v;
using DorodEngine::Object_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

// The picker is sought on this object and its parents, the animator on it and its children, so the
// marker has to sit beneath its picker.
void PickerCursor_o::Awake()
{
    rect = DorodEngine::Component_GetComponentOf<DorodEngine::RectTransform_o>(this);
    picker = DorodEngine::Component_GetComponentInParentOf<ChoicePicker_o>(this);
    animator = DorodEngine::Component_GetComponentInChildrenOf<DorodEngine::Animator_o>(this);
}

void PickerCursor_o::Update()
{
    Follow();
}

void PickerCursor_o::Follow()
{
    if (!Object_o::op_Implicit(rect) || !Object_o::op_Implicit(picker))
        return;
    const int32_t index = picker->get_CurrentIndex();
    if (index < 0)
    {
        // Hidden by size alone, with the object still active so that Update keeps running;
        // ScaleFor is what gives it a size again.
        rect->set_localScale(Vector3_v{0.0f, 0.0f, 0.0f});
        return;
    }
    const Vector2_v at = picker->GetItemOffset(index);
    MoveTo(at.x, at.y);
}

void PickerCursor_o::MoveTo(float x, float y)
{
    if (!Object_o::op_Implicit(rect))
        return;
    const Vector2_v from = rect->get_anchoredPosition();
    // Covers a share of the remaining distance: a fifth in a frame of 0.02 s, all of it at 0.1 s.
    rect->set_anchoredPosition(
        Vector2_v::Lerp(from, Vector2_v{x, y}, DorodEngine::Time_o::get_deltaTime() * 10.0f));
}

void PickerCursor_o::ScaleFor(Vector2_v v)
{
    if (!Object_o::op_Implicit(rect))
        return;
    float s;
    // A flick shrinks the marker from its present size over several frames; otherwise the size
    // follows from the offset alone, at once.
    if (Object_o::op_Implicit(picker) && picker->IsFlicking())
        s = Mathf_v::Lerp(rect->get_localScale().x, 0.0f, DorodEngine::Time_o::get_deltaTime() * 10.0f);
    else
    {
        // sin((t - 1) pi/2) + 1 of the offset's share t of 80 units.
        const float t = Mathf_v::Clamp01(std::sqrt(v.x * v.x + v.y * v.y) / 80.0f);
        // For an offset of 40, t is 0.5 and the eased value about 0.29, so the scale is about
        // 0.71: it falls slowly near the entry and faster further out.
        s = Mathf_v::Lerp(1.0f, 0.0f, Easing_o::EaseInSine(t));
    }
    rect->set_localScale(Vector3_v{s, s, s});
}

// Show and ShowIdle both come here with false; each look also turns Visible on.
void PickerCursor_o::SetLook(bool chosenLook)
{
    if (!Object_o::op_Implicit(animator))
        return;
    animator->SetBool(VO_LITERAL("Chosen"), chosenLook);
    animator->SetBool(VO_LITERAL("Visible"), true);
}

void PickerCursor_o::ShowIdle()
{
    SetLook(false);
}

void PickerCursor_o::Show()
{
    SetLook(false);
}

void PickerCursor_o::ShowChosen()
{
    SetLook(true);
}
} // namespace SpaceShooter
