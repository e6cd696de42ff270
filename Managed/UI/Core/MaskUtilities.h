// DorodEngine.UI.MaskUtilities: what stencil masks and rect masks share:
// telling the maskables or clippables below a mask (not on its own object,
// inactive ones left out) that it changed, the transform of the canvas that
// bounds stencil counting (the nearest overriding canvas above, else the
// topmost), the stencil depth (enabled masks with an active graphic above a
// transform, one per object, up to and including stopAfter), ancestry, the
// rect mask that clips a clippable (none past an overriding canvas between
// them) and the usable rect masks above a rect mask, topmost first. Every
// scratch list comes from the list pools.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/IClippable.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
struct RectMask2D_o;
using RectMask2DList = vo::List<RectMask2D_o*>;

VO_MANAGED_CLASS(MaskUtilities, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    CTOR(Public, ()),
    STATIC_METHOD(Public, void, Notify2DMaskStateChanged, (Component_o * mask)),
    STATIC_METHOD(Public, void, NotifyStencilStateChanged, (Component_o * mask)),
    STATIC_METHOD(Public, Transform_o*, FindRootSortOverrideCanvas, (Transform_o * start)),
    STATIC_METHOD(Public, int32_t, GetStencilDepth, (Transform_o * transform, Transform_o* stopAfter)),
    STATIC_METHOD(Public, bool, IsDescendantOrSelf, (Transform_o * father, Transform_o* child)),
    STATIC_METHOD(Public, RectMask2D_o*, GetRectMaskForClippable, (IClippable_o * clippable)),
    STATIC_METHOD(Public, void, GetRectMasksForClip, (RectMask2D_o * clipper, RectMask2DList* masks)));
} // namespace DorodEngine::UI
