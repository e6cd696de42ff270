/*
 * Keeps one map from canvas to its set of graphics, built on first use. Registering makes a
 * canvas's set with its first graphic and unregistering drops the set with its last, so the map
 * holds no empty set between calls. Lookups hand out the live set, or one shared empty set that is
 * never put in the map.
 */
#include "Managed/UI/Core/GraphicRegistry.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/Core/Graphic.h"

namespace DorodEngine::UI
{
void GraphicRegistry_o::Constructor()
{
    m_Graphics = CanvasGraphicsMap::New();
}

GraphicRegistry_o* GraphicRegistry_o::get_instance()
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->s_Instance == nullptr)
        statics->s_Instance = vo::New<GraphicRegistry_o>();
    return statics->s_Instance;
}

void GraphicRegistry_o::RegisterGraphicForCanvas(Canvas_o* c, Graphic_o* graphic)
{
    if (DorodEngine::Object_o::op_Equality(c, nullptr))
        return;
    CanvasGraphicsMap* graphics = get_instance()->m_Graphics;
    GraphicSet* set = nullptr;
    if (graphics->TryGetValue(c, &set))
    {
        set->AddUnique(graphic);
        return;
    }
    set = GraphicSet::New();
    set->Add(graphic);
    graphics->Add(c, set);
}

void GraphicRegistry_o::UnregisterGraphicForCanvas(Canvas_o* c, Graphic_o* graphic)
{
    if (DorodEngine::Object_o::op_Equality(c, nullptr))
        return;
    CanvasGraphicsMap* graphics = get_instance()->m_Graphics;
    GraphicSet* set = nullptr;
    if (!graphics->TryGetValue(c, &set))
        return;
    set->Remove(graphic);
    // Removing a graphic that was not listed leaves the count as it was, so the entry goes only
    // when the last graphic does.
    if (set->Count() == 0)
        graphics->Remove(c);
}

GraphicSet* GraphicRegistry_o::GetGraphicsForCanvas(Canvas_o* canvas)
{
    GraphicSet* set = nullptr;
    if (get_instance()->m_Graphics->TryGetValue(canvas, &set))
        return set;
    vo_Statics* statics = vo_GetStatics();
    if (statics->s_EmptyList == nullptr)
        statics->s_EmptyList = GraphicSet::New();
    return statics->s_EmptyList;
}
} // namespace DorodEngine::UI
