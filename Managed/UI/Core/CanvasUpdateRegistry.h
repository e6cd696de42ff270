// DorodEngine.UI.CanvasUpdateRegistry: the rebuild pass of the whole UI.
// Elements queue themselves for layout or graphic rebuild; the pass, run
// when the canvas module sends "SendWillRenderCanvases" (at least once per
// frame), rebuilds the layout queue (sorted by depth, parents first) in the
// stages Prelayout, Layout and PostLayout, runs every clipper, rebuilds the
// graphic queue in PreRender and LatePreRender, calls each element's
// completion and empties both queues. The singleton subscribes its pass to
// Canvas.willRenderCanvases once, when it is made.
//
// Layout registration is accepted at any time: an element queued while the
// layout stages run is rebuilt in what remains of them. Graphic registration
// while the graphic stages run, and removal while the matching stages run,
// are refused with an error. An exception from a rebuild or a completion is
// logged with the element's transform as context and the pass goes on; on
// every way out the flags are cleared and the queues emptied. A pass reached
// from inside a running pass (a rebuild forcing a canvas update) is skipped
// with a warning, once per run. Main thread.
#pragma once

#include "Managed/UI/Core/ICanvasElement.h"
#include "Managed/UI/Utility/IndexedSet.h"
#include "Platform/ScriptingRuntime/VoComparison.h"

namespace DorodEngine::UI
{
using CanvasElementSet = IndexedSet<ICanvasElement_o*>;

VO_MANAGED_CLASS(CanvasUpdateRegistry, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    STATIC_FIELD(Private, CanvasUpdateRegistry_o*, s_Instance),
    FIELD(Private, bool, m_PerformingLayoutUpdate),
    FIELD(Private, bool, m_PerformingGraphicUpdate),
    FIELD(Private | InitOnly, CanvasElementSet*, m_LayoutRebuildQueue),
    FIELD(Private | InitOnly, CanvasElementSet*, m_GraphicRebuildQueue),
    // True from the start to the end of a pass: a pass reached inside it is skipped.
    FIELD(Private, bool, m_PerformingUpdate),
    STATIC_FIELD(Private | InitOnly, vo::Comparison<ICanvasElement_o*>*, s_SortLayoutFunction),
    // The nested pass was reported (once per run).
    STATIC_FIELD(Private, bool, s_WarnedNestedPass),
    CTOR(Protected, ()),
    STATIC_PROPERTY(Public, CanvasUpdateRegistry_o*, instance, get),
    METHOD(Private, bool, ObjectValidForUpdate, (ICanvasElement_o * element)),
    METHOD(Private, void, CleanInvalidItems, ()),
    METHOD(Private, void, PerformUpdate, ()),
    STATIC_METHOD(Private, int32_t, ParentCount, (Transform_o * child)),
    STATIC_METHOD(Private, int32_t, SortLayoutList, (ICanvasElement_o * x, ICanvasElement_o* y)),
    STATIC_METHOD(Public, void, RegisterCanvasElementForLayoutRebuild, (ICanvasElement_o * element)),
    STATIC_METHOD(Public, bool, TryRegisterCanvasElementForLayoutRebuild, (ICanvasElement_o * element)),
    METHOD(Private, bool, InternalRegisterCanvasElementForLayoutRebuild, (ICanvasElement_o * element)),
    STATIC_METHOD(Public, void, RegisterCanvasElementForGraphicRebuild, (ICanvasElement_o * element)),
    STATIC_METHOD(Public, bool, TryRegisterCanvasElementForGraphicRebuild, (ICanvasElement_o * element)),
    METHOD(Private, bool, InternalRegisterCanvasElementForGraphicRebuild, (ICanvasElement_o * element)),
    STATIC_METHOD(Public, void, UnRegisterCanvasElementForRebuild, (ICanvasElement_o * element)),
    METHOD(Private, void, InternalUnRegisterCanvasElementForLayoutRebuild, (ICanvasElement_o * element)),
    METHOD(Private, void, InternalUnRegisterCanvasElementForGraphicRebuild, (ICanvasElement_o * element)),
    STATIC_METHOD(Public, bool, IsRebuildingLayout, ()),
    STATIC_METHOD(Public, bool, IsRebuildingGraphics, ()),
    // The queues as they stand (tests and benchmarks read them).
    CPP(CanvasElementSet* layoutQueue() const { return m_LayoutRebuildQueue; }
        CanvasElementSet* graphicQueue() const { return m_GraphicRebuildQueue; }));
} // namespace DorodEngine::UI
