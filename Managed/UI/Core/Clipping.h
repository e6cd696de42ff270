// DorodEngine.UI.Clipping: rectangle arithmetic of the clippers.
// RectIntersect is the overlap of two rectangles; rectangles that only touch
// give a width or height of 0, and disjoint ones (0, 0, 0, 0).
// FindCullAndClipWorldRect is the common clip rectangle of a chain of rect
// masks (their canvas rectangles intersected): valid only when it has area.
#pragma once

#include "Managed/DorodEngine/Rect.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
struct RectMask2D_o;

VO_MANAGED_CLASS(Clipping, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public, Rect_v, RectIntersect, (Rect_v a, Rect_v b)),
    STATIC_METHOD(Public, Rect_v, FindCullAndClipWorldRect,
                  (vo::List<RectMask2D_o*> * rectMaskParents, bool* validRect)));
} // namespace DorodEngine::UI
