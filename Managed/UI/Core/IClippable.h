// DorodEngine.UI.IClippable: what a rect mask clips: its game object, a
// re-find of its clipping parent (RecalculateClipping), its rect transform,
// culling against a clip rectangle (Cull) and the rectangle handed to its
// renderer (SetClipRect).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(IClippable, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public | SpecialName, GameObject_o*, get_gameObject, ()),
    METHOD(Public, void, RecalculateClipping, ()),
    METHOD(Public | SpecialName, RectTransform_o*, get_rectTransform, ()),
    METHOD(Public, void, Cull, (Rect_v clipRect, bool validRect)),
    METHOD(Public, void, SetClipRect, (Rect_v value, bool validRect)));

// The interface's operations on an object that implements it.
GameObject_o* IClippable_gameObject(vo::Vo2ZozObject* clippable);
void IClippable_RecalculateClipping(vo::Vo2ZozObject* clippable);
RectTransform_o* IClippable_rectTransform(vo::Vo2ZozObject* clippable);
void IClippable_Cull(vo::Vo2ZozObject* clippable, Rect_v clipRect, bool validRect);
void IClippable_SetClipRect(vo::Vo2ZozObject* clippable, Rect_v clipRect, bool validRect);
} // namespace DorodEngine::UI
