// DorodEngine.UI.GraphicRaycaster: the raycaster of a canvas (required on
// its object), which finds the graphics of that canvas under a pointer.
//
// A cast tests the graphics the registry lists for the canvas: a graphic is
// hit when it has been drawn (depth not -1), is a raycast target, is not
// culled, its rectangle holds the point and its own Raycast accepts it. The
// hits come front to back by depth (highest first; equal depths in no
// defined order). Graphics facing away from the viewer are dropped while
// ignoreReversedGraphics is set; on a camera canvas each hit's distance runs
// along the pointer ray to the graphic's plane, behind the camera dropped,
// and 2D or 3D physics objects (blockingObjects, blockingMask) nearer than a
// graphic hide it. A pointer on another display or outside the view hits
// nothing.
//
// Stored scene data: m_IgnoreReversedGraphics (formerly
// "ignoreReversedGraphics"), m_BlockingObjects (formerly "blockingObjects"),
// m_BlockingMask.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/UI/Core/GraphicRegistry.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/UIModule/Canvas.h"

namespace DorodEngine::UI
{
struct GraphicRaycaster_o;
struct Graphic_o;
using GraphicList = vo::List<Graphic_o*>;

// GraphicRaycaster/BlockingObjects: which physics objects can hide graphics.
VO_MANAGED_ENUM(GraphicRaycaster_BlockingObjects, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(GraphicRaycaster_o, "BlockingObjects"), VALUE(None, 0), VALUE(TwoD, 1), VALUE(ThreeD, 2),
    VALUE(All, 3));

void GraphicRaycaster_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(GraphicRaycaster, BaseRaycaster_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, bool, m_IgnoreReversedGraphics, true),
    FIELD_ATTRIBUTES(m_IgnoreReversedGraphics, SerializeField_o),
    FIELD(Private, GraphicRaycaster_BlockingObjects, m_BlockingObjects, GraphicRaycaster_BlockingObjects::None),
    FIELD_ATTRIBUTES(m_BlockingObjects, SerializeField_o),
    FIELD(Protected, LayerMask_v, m_BlockingMask, LayerMask_v{-1}),
    FIELD_ATTRIBUTES(m_BlockingMask, SerializeField_o),
    FIELD(Private, Canvas_o*, m_Canvas),
    FIELD(Private | NonSerialized, GraphicList*, m_RaycastResults, GraphicList::New()),
    STATIC_FIELD(Private | InitOnly, GraphicList*, s_SortedGraphics, GraphicList::New()),
    CTOR(Protected, ()),
    METHOD(Public | Virtual, void, Raycast, (PointerEventData_o * eventData, RaycastResultList* resultAppendList)),
    METHOD(Public | Virtual | SpecialName, Camera_o*, get_eventCamera, ()),
    METHOD(Public | Virtual | SpecialName, int32_t, get_sortOrderPriority, ()),
    METHOD(Public | Virtual | SpecialName, int32_t, get_renderOrderPriority, ()),
    PROPERTY(Public, bool, ignoreReversedGraphics, get, set),
    PROPERTY(Public, GraphicRaycaster_BlockingObjects, blockingObjects, get, set),
    PROPERTY(Private, Canvas_o*, canvas, get),
    STATIC_METHOD_AS(Private, void, RaycastGraphics, Raycast,
                     (Canvas_o * canvas, Camera_o* eventCamera, Vector2_v pointerPosition, GraphicSet* foundGraphics,
                      GraphicList* results)),
    HOOK(GraphicRaycaster_Hook),
    CPP(LayerMask_v blockingMask() const { return m_BlockingMask; }
        void setBlockingMask(LayerMask_v mask) { m_BlockingMask = mask; }));
} // namespace DorodEngine::UI
