// DorodEngine.UI.RectangularVertexClipper: a rect transform's rectangle in
// a canvas's local space, spanned by its bottom-left and top-right corners
// (the zero rectangle without a canvas). Scratch corners are its own.
#pragma once

#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(RectangularVertexClipper, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private | InitOnly, vo::Array<Vector3_v>*, m_WorldCorners, vo::Array<Vector3_v>::New(4)),
    FIELD(Private | InitOnly, vo::Array<Vector3_v>*, m_CanvasCorners, vo::Array<Vector3_v>::New(4)),
    CTOR(Public, ()),
    METHOD(Public, Rect_v, GetCanvasRect, (RectTransform_o * t, Canvas_o* c)));
} // namespace DorodEngine::UI
