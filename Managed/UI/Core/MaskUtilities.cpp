/*
 * Answers hierarchy questions for masking and passes mask changes down to the objects below. The
 * two notify methods walk the children of a mask and call back into each maskable or clippable,
 * which then asks the query methods here for its stencil depth or its rect mask. Rect mask queries
 * pair the list of masks above an object with the list of canvases above it, and drop a mask when
 * an overriding canvas lies between. No state is kept between calls; temporary lists are borrowed
 * from the pools and given back before returning.
 */
#include "Managed/UI/Core/MaskUtilities.h"

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/IMaskable.h"
#include "Managed/UI/Core/Mask.h"
#include "Managed/UI/Core/RectMask2D.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Managed/UI/Utility/ListPool.h"

namespace DorodEngine::UI
{
namespace
{
using ComponentList = vo::List<Component_o*>;
using CanvasList = vo::List<Canvas_o*>;
using MaskList = vo::List<Mask_o*>;

bool Implements(vo::Vo2ZozObject* o, vo::ClassInfo* interfaceClass)
{
    return o != nullptr && vo::ClassIsAssignableFrom(interfaceClass, o->klass);
}

// The components below the mask's object (its own object left out) that
// implement the interface, each told through call.
template <class Call> void NotifyBelow(Component_o* mask, vo::ClassInfo* interfaceClass, Call call)
{
    // The list stays borrowed while the callbacks run. A callback may re-enter this code and
    // borrow lists of its own, as a graphic looking for its rect mask does, so this one must not
    // be released before the loop ends.
    ComponentList* components = ListPool<Component_o*>::Get();
    Component_GetComponentsInChildrenOfInto<Component_o>(vo::NullCheck(mask), false, components);
    GameObject_o* own = mask->get_gameObject();
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        Component_o* component = components->At(i);
        // The null test runs for each entry as it is reached, since an earlier callback may have
        // destroyed a later component. Comparing game objects, not components, also leaves out the
        // other components beside the mask.
        if (IsNull(component) || component->get_gameObject() == own)
            continue;
        if (Implements(component, interfaceClass))
            call(component);
    }
    ListPool<Component_o*>::Release(components);
}

bool IsActive(UIBehaviour_o* behaviour)
{
    return UIBehaviour_IsActive(behaviour);
}

// Whether some canvas of the list, from the topmost down, lies between the
// two (it does not hold target at or below itself) and overrides sorting.
bool SeparatedByOverridingCanvas(CanvasList* canvases, Transform_o* target)
{
    // Example: canvas R holds mask M, which holds overriding canvas C, which holds the graphic.
    // The graphic's list has C and R. R is above M and so does not separate them; C is not above M
    // and overrides sorting, so the answer is true. A canvas on the mask's own object never
    // separates.
    for (int32_t i = canvases->Count() - 1; i >= 0; --i)
    {
        Canvas_o* canvas = canvases->At(i);
        if (!MaskUtilities_o::IsDescendantOrSelf(canvas->get_transform(), target) && canvas->overrideSorting())
            return true;
    }
    return false;
}
} // namespace

void MaskUtilities_o::Constructor() {}

void MaskUtilities_o::Notify2DMaskStateChanged(Component_o* mask)
{
    NotifyBelow(mask, IClippable_o::vo_Class(), [](Component_o* c) { IClippable_RecalculateClipping(c); });
}

void MaskUtilities_o::NotifyStencilStateChanged(Component_o* mask)
{
    NotifyBelow(mask, IMaskable_o::vo_Class(), [](Component_o* c) { IMaskable_RecalculateMasking(c); });
}

Transform_o* MaskUtilities_o::FindRootSortOverrideCanvas(Transform_o* start)
{
    CanvasList* canvases = ListPool<Canvas_o*>::Get();
    Component_GetComponentsInParentOfInto<Canvas_o>(vo::NullCheck(start), false, canvases);
    // Without an overriding canvas the loop runs out and found is left at the last entry, the
    // outermost canvas. With no canvas at all it stays null, and GetStencilDepth given that null
    // counts up to the root of the hierarchy.
    Canvas_o* found = nullptr;
    for (int32_t i = 0; i < canvases->Count(); ++i)
    {
        found = canvases->At(i);
        if (found->overrideSorting())
            break;
    }
    ListPool<Canvas_o*>::Release(canvases);
    return found != nullptr ? found->get_transform() : nullptr;
}

int32_t MaskUtilities_o::GetStencilDepth(Transform_o* transform, Transform_o* stopAfter)
{
    int32_t depth = 0;
    // A transform that is itself the boundary has depth 0: masks above its own canvas do not reach
    // it. The walk below starts at the parent, so a mask on the transform's own object is not
    // counted either.
    if (transform == stopAfter)
        return depth;
    Transform_o* t = vo::NullCheck(transform)->parent();
    MaskList* masks = ListPool<Mask_o*>::Get();
    while (!IsNull(t))
    {
        Component_GetComponentsOfInto<Mask_o>(t, masks);
        for (int32_t i = 0; i < masks->Count(); ++i)
        {
            Mask_o* mask = masks->At(i);
            if (!IsNull(mask) && Mask_MaskEnabled(mask) && IsActive(mask->graphic()))
            {
                ++depth;
                break;
            }
        }
        // Tested after counting, so a mask on the boundary object still counts. Example: a canvas
        // with a mask holds a panel with a mask, which holds an image. The panel makes the depth
        // 1, the canvas makes it 2, and the walk stops.
        if (t == stopAfter)
            break;
        t = t->parent();
    }
    ListPool<Mask_o*>::Release(masks);
    return depth;
}

bool MaskUtilities_o::IsDescendantOrSelf(Transform_o* father, Transform_o* child)
{
    if (IsNull(father) || IsNull(child))
        return false;
    if (father == child)
        return true;
    while (!IsNull(child->parent()))
    {
        if (child->parent() == father)
            return true;
        child = child->parent();
    }
    return false;
}

RectMask2D_o* MaskUtilities_o::GetRectMaskForClippable(IClippable_o* clippable)
{
    RectMask2DList* masks = ListPool<RectMask2D_o*>::Get();
    CanvasList* canvases = ListPool<Canvas_o*>::Get();
    RectMask2D_o* answer = nullptr;
    RectTransform_o* rect = IClippable_rectTransform(clippable);
    Component_GetComponentsInParentOfInto<RectMask2D_o>(vo::NullCheck(rect), false, masks);
    GameObject_o* own = IClippable_gameObject(clippable);
    for (int32_t i = 0; i < masks->Count(); ++i)
    {
        RectMask2D_o* candidate = masks->At(i);
        // Own and disabled masks are passed over, so the search goes on to the next one above.
        if (candidate->get_gameObject() == own || !candidate->get_isActiveAndEnabled())
            continue;
        Component_GetComponentsInParentOfInto<Canvas_o>(rect, false, canvases);
        if (!SeparatedByOverridingCanvas(canvases, candidate->get_transform()))
            answer = candidate;
        // The first usable mask settles the answer, even when it is cut off: a canvas that
        // separates it from the clippable also separates every mask further up.
        break;
    }
    ListPool<RectMask2D_o*>::Release(masks);
    ListPool<Canvas_o*>::Release(canvases);
    return answer;
}

void MaskUtilities_o::GetRectMasksForClip(RectMask2D_o* clipper, RectMask2DList* masks)
{
    // The list belongs to the caller and is refilled, so it ends up empty when nothing qualifies.
    vo::NullCheck(masks)->Clear();
    CanvasList* canvases = ListPool<Canvas_o*>::Get();
    RectMask2DList* rectMasks = ListPool<RectMask2D_o*>::Get();
    Transform_o* start = vo::NullCheck(clipper)->get_transform();
    Component_GetComponentsInParentOfInto<RectMask2D_o>(start, false, rectMasks);
    if (rectMasks->Count() > 0)
    {
        Component_GetComponentsInParentOfInto<Canvas_o>(start, false, canvases);
        for (int32_t i = rectMasks->Count() - 1; i >= 0; --i)
        {
            RectMask2D_o* mask = rectMasks->At(i);
            if (!IsActive(mask))
                continue;
            // Goes on instead of stopping, because the walk runs from the outermost mask inward
            // and a nearer mask may lie on this side of the canvas. The clipper itself passes this
            // test, so it is in the result while active.
            if (SeparatedByOverridingCanvas(canvases, mask->get_transform()))
                continue;
            masks->Add(mask);
        }
    }
    ListPool<RectMask2D_o*>::Release(rectMasks);
    ListPool<Canvas_o*>::Release(canvases);
}
} // namespace DorodEngine::UI
