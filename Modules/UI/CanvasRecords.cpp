// The canvas' records of its elements: registration, release, the collection
// walk that rebuilds them in hierarchy order with placeholders for nested
// canvases, and the absolute depth numbering.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

namespace UI
{
namespace
{
// The child-canvas order: sorting layer value (except for overlays), then the
// sorting roots' order, then the place of the last collection walk, canvases
// not placed last.
struct ChildCanvasOrder
{
    // Set for an overlay parent, whose children are ordered without regard to sorting layers.
    bool screenOverlay;
    bool operator()(const Canvas* a, const Canvas* b) const
    {
        if (!screenOverlay)
        {
            const int16_t layerA = int16_t(a->GetSortingLayerValue()), layerB = int16_t(b->GetSortingLayerValue());
            if (layerA != layerB)
                return layerA < layerB;
        }
        if (a->GetSortingOrder() != b->GetSortingOrder())
            return a->GetSortingOrder() < b->GetSortingOrder();
        const float ia = a->GetOrderIndex(), ib = b->GetOrderIndex();
        // An order index of -1 means that the last walk did not place the canvas. Indices 2, -1, 0
        // sort as 0, 2, -1, and two unplaced canvases compare as equal.
        return ia != -1.0f && (ib == -1.0f || ia < ib);
    }
};

} // namespace

void Canvas::RegisterRendererLink(CanvasRenderDataLink& link)
{
    WaitForBatches();
    // A link lives in one canvas at a time, so that no array keeps a link
    // whose renderer went elsewhere.
    if (link.owner != nullptr && link.owner != &m_RecordSet && link.owner->canvas != nullptr)
        link.owner->canvas->UnregisterRendererLink(link);
    // Registering again in the same canvas first gives up the old place; the link then gets a new
    // record at the end.
    if (link.owner == &m_RecordSet)
        UnregisterRendererLink(link);
    link.owner = &m_RecordSet;
    // The two indexes differ once placeholders exist, because a placeholder has a record but no
    // link. After one renderer and one placeholder, the next link gets recordIndex 2 and
    // linkPosition 1. NumberDepths finds the placeholders by this gap.
    link.recordIndex = int32_t(m_RecordSet.records.size());
    link.linkPosition = int32_t(m_RecordSet.links.size());
    m_RecordSet.records.emplace_back();
    m_RecordSet.records.back().index = link.recordIndex;
    m_RecordSet.links.push_back(&link);
    SetRecordFlags(kCanvasRebuildRecords | kCanvasRebuildBatches);
}

void Canvas::UnregisterRendererLink(CanvasRenderDataLink& link)
{
    WaitForBatches();
    if (link.owner == &m_RecordSet)
    {
        if (CanvasRenderData* record = m_RecordSet.GetRecord(link))
            record->ReleaseMeshData();
        // The slot is emptied, not erased, so the linkPosition of the later links stays right.
        if (link.linkPosition >= 0 && size_t(link.linkPosition) < m_RecordSet.links.size())
            m_RecordSet.links[size_t(link.linkPosition)] = nullptr;
        link.Reset();
    }
    SetRecordFlags(kCanvasRebuildRecords | kCanvasRebuildBatches);
}

void Canvas::ReleaseRenderRecords()
{
    WaitForBatches();
    // Links are reset before the records go, so none keeps an index into the cleared array. A link
    // that now belongs to another canvas is left alone.
    for (CanvasRenderDataLink* link : m_RecordSet.links)
        if (link != nullptr && link->owner == &m_RecordSet)
            link->Reset();
    m_RecordSet.links.clear();
    for (CanvasRenderData& record : m_RecordSet.records)
        record.ReleaseMeshData();
    m_RecordSet.records.clear();
    m_RecordSet.vertexTotal = 0;
    m_RecordSet.indexTotal = 0;
    // Wipes pending rebuild requests too, so RebuildRenderRecords has to set the batch flag again
    // afterwards.
    m_RecordSet.flags = 0;
}

// Walks parent before children, so records come out in hierarchy order. An object without an
// active renderer adds nothing itself, but its children are still visited.
void Canvas::CollectRenderers(Transform& transform, int& counter)
{
    GameObject* go = transform.GetGameObjectPtr();
    CanvasRenderer* renderer = go != nullptr ? go->QueryComponent<CanvasRenderer>() : nullptr;
    bool registered = false;
    if (renderer != nullptr && go->IsActive())
    {
        Canvas* owner = static_cast<Canvas*>(GetComponentInSelfOrParents(*go, TypeOf<Canvas>()));
        if (owner == this)
        {
            renderer->RegisterWithCanvas(*this, false);
            registered = true;
        }
        else
        {
            // The nested canvas directly below this one collects the subtree.
            // A canvas that has no parent (a disabled one) ends the climb:
            // its subtree is left out.
            Canvas* nested = owner;
            // For a renderer under canvas C, inside B, inside this one, the climb starts at C and
            // stops at B, whose parent is this canvas.
            while (nested != nullptr && nested->m_ParentCanvas != this)
                nested = nested->m_ParentCanvas;
            // Many renderers can lead to the same nested canvas; the first one sets its order
            // index, so the others add no second placeholder.
            if (nested != nullptr && nested->m_OrderIndex == -1.0f)
            {
                CanvasRenderData& record = m_RecordSet.records.emplace_back();
                record.placeholder = true;
                record.index = int32_t(m_RecordSet.records.size() - 1);
                Transform* nestedTransform = nested->GetTransformPtr();
                const Matrix4x4f localToWorld =
                    nestedTransform != nullptr ? nestedTransform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
                MultiplyMatrices3x4(m_RecordSet.rootWorldToLocal, localToWorld, record.matrix);
                Rectf rect(0, 0, 0, 0);
                if (RectTransform* nestedRect = nested->GetRectTransform())
                    rect = nestedRect->GetRect();
                // The rectangle becomes a flat box at z 0: x -50 with width 100 spans -50 to 50.
                // Without a RectTransform the box is empty.
                record.localMin = Vector3f(rect.x, rect.y, 0.0f);
                record.localMax = Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f);
                record.UpdateCanvasBounds();
                nested->m_OrderIndex = float(counter++);
            }
            return;
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectRenderers(*child, counter);
    // Comes after the children, so this second record follows those of the whole subtree.
    if (registered && renderer->GetHasPopInstruction() && go->IsActive())
        renderer->RegisterWithCanvas(*this, true);
}

void Canvas::SortChildCanvases()
{
    // A stable sort, so children that compare as equal keep their present order.
    std::stable_sort(m_ChildCanvases.begin(), m_ChildCanvases.end(),
                     ChildCanvasOrder{GetRenderMode() == kScreenSpaceOverlay});
}

// Gives depths across nested canvases from one shared counter. With records for an element, a
// placeholder and another element, and a child canvas of two elements, the depths are 0, then 1
// and 2 in the child, then 3. Placeholders are filled in the sorted order of the children, not by
// which child created them.
void Canvas::NumberDepths(int32_t& counter)
{
    size_t nextChild = 0;
    int32_t position = 0;
    for (CanvasRenderDataLink* link : m_RecordSet.links)
    {
        if (link == nullptr)
        {
            // The record of a released link still takes up a position, so it must be counted to
            // keep step with recordIndex.
            ++position;
            continue;
        }
        while (link->recordIndex > position && nextChild < m_ChildCanvases.size())
        {
            m_ChildCanvases[nextChild++]->NumberDepths(counter);
            ++position;
        }
        link->absoluteDepth = counter++;
        ++position;
    }
    // Numbers the children whose placeholders follow the last link, and those that got no
    // placeholder.
    while (nextChild < m_ChildCanvases.size())
        m_ChildCanvases[nextChild++]->NumberDepths(counter);
}

void Canvas::RebuildRenderRecords()
{
    WaitForBatches();
    // Runs before the flag test, so that a records rebuild it asks for is done in this same call.
    ProcessOrderChanges();
    if ((m_RecordSet.flags & kCanvasRebuildRecords) == 0)
        return;
    ReleaseRenderRecords();
    // Without this reset, CollectRenderers would take the children as already placed and add no
    // placeholders for them.
    for (Canvas* child : m_ChildCanvases)
        child->m_OrderIndex = -1.0f;
    int counter = 0;
    if (Transform* own = GetTransformPtr())
        CollectRenderers(*own, counter);
    // Needs the order indices from the walk above, and must come before the numbering, which takes
    // the children in sorted order.
    SortChildCanvases();
    int32_t depth = 0;
    // Starts at the sorting root, because a changed number of elements here shifts the depths of
    // everything that follows in the tree.
    const_cast<Canvas*>(GetSortingRoot())->NumberDepths(depth);
    // Each registration during the walk raised the records flag again; left set, it would cause
    // another full rebuild on the next call.
    m_RecordSet.flags = uint16_t((m_RecordSet.flags & ~kCanvasRebuildRecords) | kCanvasRebuildBatches);
}

} // namespace UI
