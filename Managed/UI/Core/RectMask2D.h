// DorodEngine.UI.RectMask2D: clips the maskable graphics below it to the
// intersection of its rectangle and those of the usable rect masks above
// it (measured in the outermost canvas's space), and culls those wholly
// outside or under an empty intersection. Graphics join and leave it
// themselves; it runs in the clipper registry's pass. The rectangle is
// handed to every target when it changed or once any target came or went
// (from then on in every pass); graphics are culled again when the
// rectangle changed or their renderer moved. A removed target has its
// clipping switched off at once. Raycasts below it hit only inside it.
//
// Needs a RectTransform; one per object. Nothing of it is stored.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/Core/IClippable.h"
#include "Managed/UI/Core/IClipper.h"
#include "Managed/UI/Core/RectangularVertexClipper.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/UIModule/ICanvasRaycastFilter.h"
#include "Platform/ScriptingRuntime/VoHashSet.h"

namespace DorodEngine::UI
{
struct RectMask2D_o;
using RectMask2DList = vo::List<RectMask2D_o*>;
using ClippableSet = vo::HashSet<vo::Vo2ZozObject*>;

void RectMask2D_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(RectMask2D, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IClipper_o, ICanvasRaycastFilter_o),
    FIELD(Private | InitOnly | NonSerialized, RectangularVertexClipper_o*, m_VertexClipper,
          vo::New<RectangularVertexClipper_o>()),
    FIELD(Private | NonSerialized, RectTransform_o*, m_RectTransform),
    FIELD(Private | NonSerialized, ClippableSet*, m_ClipTargets, ClippableSet::New()),
    FIELD(Private | NonSerialized, bool, m_ClippersDirty),
    FIELD(Private | NonSerialized, RectMask2DList*, m_Clippers, RectMask2DList::New()),
    FIELD(Private | NonSerialized, Rect_v, m_LastClipRect),
    FIELD(Private | NonSerialized, bool, m_LastClipRectValid),
    FIELD(Private | NonSerialized, bool, m_ForceClip),
    CTOR(Protected, ()),
    PROPERTY(Public, Rect_v, canvasRect, get),
    PROPERTY(Public, RectTransform_o*, rectTransform, get),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Public | Virtual | NewSlot, bool, IsRaycastLocationValid, (Vector2_v sp, Camera_o* eventCamera)),
    METHOD(Public | Virtual | NewSlot, void, PerformClipping, ()),
    METHOD(Public, void, AddClippable, (IClippable_o * clippable)),
    METHOD(Public, void, RemoveClippable, (IClippable_o * clippable)),
    METHOD(Protected | Virtual, void, OnTransformParentChanged, ()),
    METHOD(Protected | Virtual, void, OnCanvasHierarchyChanged, ()),
    HOOK(RectMask2D_Hook),
    CPP(int32_t targetCount() const;
        Rect_v lastClipRect() const { return m_LastClipRect; }));
} // namespace DorodEngine::UI
