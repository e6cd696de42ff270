// DorodEngine.UI.GraphicRegistry: the graphics that belong to each canvas,
// which the graphic raycaster asks for. A canvas has an entry exactly while
// a graphic is registered for it; a set holds each graphic once, in
// registration order except that a removal moves the last graphic into the
// freed place. A missing (null or destroyed) canvas is ignored; a canvas
// without graphics answers one shared empty set, which callers must not
// change. Main thread.
#pragma once

#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/Utility/IndexedSet.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace DorodEngine::UI
{
struct Graphic_o;
using GraphicSet = IndexedSet<Graphic_o*>;
using CanvasGraphicsMap = vo::Dictionary<Canvas_o*, GraphicSet*>;

VO_MANAGED_CLASS(GraphicRegistry, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    STATIC_FIELD(Private, GraphicRegistry_o*, s_Instance),
    FIELD(Private | InitOnly, CanvasGraphicsMap*, m_Graphics),
    STATIC_FIELD(Private | InitOnly, GraphicSet*, s_EmptyList),
    CTOR(Protected, ()),
    STATIC_PROPERTY(Public, GraphicRegistry_o*, instance, get),
    STATIC_METHOD(Public, void, RegisterGraphicForCanvas, (Canvas_o * c, Graphic_o* graphic)),
    STATIC_METHOD(Public, void, UnregisterGraphicForCanvas, (Canvas_o * c, Graphic_o* graphic)),
    // The live set of the canvas (not a copy); a null canvas raises the
    // dictionary's ArgumentNullException.
    STATIC_METHOD(Public, GraphicSet*, GetGraphicsForCanvas, (Canvas_o * canvas)),
    // The number of canvases with graphics.
    CPP(int32_t CanvasCount() const { return m_Graphics->Count(); }));
} // namespace DorodEngine::UI
