/*
 * Gives a scroller's entries a focus look that is strongest at the centre. The scroller's position
 * event calls Refresh, which eases the centre's scale and shadow towards a moving or a resting
 * pair of values, then blends each entry from those to fixed edge values by its distance. The
 * easing therefore advances with each Refresh call and not by a frame update of its own.
 */
#include "Managed/Game/Menus/PickerFocusEffect.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/UI/Effects/Shadow.h"

namespace SpaceShooter
{
using DorodEngine::Mathf_v;
using EngineObject = DorodEngine::Object_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

void PickerFocusEffect_o::Constructor(SnapScroller_o* observed)
{
    scroller = observed;
    if (EngineObject::op_Implicit(scroller))
    {
        listener = SnapScroller_PositionChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "Refresh", 1));
        // Combine returns the joined delegate, so the result has to be stored back for the
        // listener to count.
        scroller->positionChanged = SnapScroller_PositionChanged_o::Combine(scroller->positionChanged, listener);
    }
    // Sets the entries' look once before any scrolling has happened.
    Refresh(Vector2_v{0.0f, 0.0f});
}

void PickerFocusEffect_o::Finalize()
{
    if (scroller != nullptr && listener != nullptr)
        scroller->positionChanged = SnapScroller_PositionChanged_o::Remove(scroller->positionChanged, listener);
}

bool PickerFocusEffect_o::IsMoving()
{
    if (!EngineObject::op_Implicit(scroller))
        return false;
    const Vector2_v v = scroller->get_Velocity();
    // Compares squares to spare a root: 25 stands for a speed of 5, and a velocity of (3, 4) is
    // exactly 25 and so still counts as resting.
    return scroller->get_Dragging() || v.x * v.x + v.y * v.y > 25.0f;
}

float PickerFocusEffect_o::get_CentreScale()
{
    return centreScale;
}

float PickerFocusEffect_o::get_CentreShadow()
{
    return centreShadow;
}

// The position passed in is ignored; the content's anchored position is read instead.
void PickerFocusEffect_o::Refresh(Vector2_v)
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    if (IsMoving())
    {
        // Moving values are taken up quickly: a frame of 0.01 s already gives a share of 1.
        centreScale = Mathf_v::Lerp(centreScale, 1.05f, dt * 100.0f);
        centreShadow = Mathf_v::Lerp(centreShadow, 15.0f, dt * 100.0f);
    }
    else
    {
        // Resting values come in more slowly: in 0.01 s the share is 0.2, so a scale of 1.05 grows
        // to 1.08.
        centreScale = Mathf_v::Lerp(centreScale, 1.2f, dt * 20.0f);
        centreShadow = Mathf_v::Lerp(centreShadow, 20.0f, dt * 20.0f);
    }
    // The centre values above are eased even when there are no entries to apply them to.
    if (!EngineObject::op_Implicit(scroller) || scroller->snapTargets == nullptr ||
        !EngineObject::op_Implicit(scroller->content))
        return;
    const Vector2_v origin = scroller->content->get_anchoredPosition();
    for (uintptr_t i = 0; i < scroller->snapTargets->maxLength; ++i)
    {
        DorodEngine::RectTransform_o* target = scroller->snapTargets->At(i);
        // GetChild(0) below needs at least one child.
        if (!EngineObject::op_Implicit(target) || target->get_childCount() == 0)
            continue;
        const Vector2_v at = target->get_anchoredPosition();
        // The content's shift plus the entry's own place gives its offset from the centre: an
        // entry at 180 with the content at -180 is at 0.
        const float dx = origin.x + at.x;
        const float dy = origin.y + at.y;
        // At 45 units f is 0.5, so with resting centre values of 1.2 and 20 the scale is 1.0 and
        // the shadow 14; at 90 units they are 0.8 and 8.
        const float f = std::sqrt(dx * dx + dy * dy) / 90.0f;
        DorodEngine::Transform_o* child = target->GetChild(0);
        const float s = Mathf_v::Lerp(centreScale, 0.8f, f);
        // The child is scaled and not the target, whose anchored position serves for the
        // measuring.
        child->set_localScale(Vector3_v{s, s, s});
        auto* shadow = DorodEngine::Component_GetComponentInChildrenOf<DorodEngine::UI::Shadow_o>(child);
        if (EngineObject::op_Implicit(shadow))
        {
            const float d = Mathf_v::Lerp(centreShadow, 8.0f, f);
            // Equal parts with y negative throw the shadow to the lower right.
            shadow->set_effectDistance(Vector2_v{d, -d});
        }
    }
}
} // namespace SpaceShooter
