#include "Modules/UI/CanvasManager.h"

#include "Modules/UI/Canvas.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>

namespace UI
{
namespace
{
void MarkRecordsDownwards(Canvas* canvas)
{
    canvas->SetRecordFlags(kCanvasRebuildRecords);
    for (Canvas* child : canvas->GetChildCanvases())
        MarkRecordsDownwards(child);
}

bool CanvasListLess(const Canvas* a, const Canvas* b)
{
    const CanvasRenderMode modeA = a->GetRenderMode(), modeB = b->GetRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    if (modeA == kScreenSpaceCamera && a->GetPlaneDistance() != b->GetPlaneDistance())
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (modeA == kScreenSpaceOverlay && a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    return a->GetInstanceID() < b->GetInstanceID();
}
} // namespace

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end())
        return;
    if (canvas->GetRenderMode() == kScreenSpaceOverlay)
    {
        const int16_t order = canvas->GetSortingOrder();
        auto place = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                                  [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
        m_Canvases.insert(place, canvas);
        return;
    }
    m_Canvases.push_back(canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (found != m_Canvases.end())
        m_Canvases.erase(found);
    m_Dirty.erase(canvas);
}

size_t CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    return size_t(std::find(m_Canvases.begin(), m_Canvases.end(), canvas) - m_Canvases.begin());
}

void CanvasManager::SortCanvases()
{
    std::sort(m_Canvases.begin(), m_Canvases.end(), &CanvasListLess);
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr || canvas->GetGameObjectPtr() == nullptr || !canvas->GetGameObject().IsActive())
        return;
    m_Dirty[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    auto found = m_Dirty.find(canvas);
    if (found != m_Dirty.end())
        found->second.erase(renderer);
}

void CanvasManager::TakeDirtyRenderers(Canvas* canvas, std::vector<CanvasRenderer*>& out)
{
    out.clear();
    auto found = m_Dirty.find(canvas);
    if (found == m_Dirty.end())
        return;
    out.assign(found->second.begin(), found->second.end());
    found->second.clear();
}

bool CanvasManager::IsDirty(const Canvas* canvas, const CanvasRenderer* renderer) const
{
    auto found = m_Dirty.find(canvas);
    return found != m_Dirty.end() && found->second.count(const_cast<CanvasRenderer*>(renderer)) != 0;
}

void CanvasManager::MarkAllRecordsForRebuild()
{
    for (Canvas* canvas : m_Canvases)
        MarkRecordsDownwards(canvas);
}

CanvasManager& GetCanvasManager()
{
    static CanvasManager manager;
    return manager;
}

} // namespace UI
