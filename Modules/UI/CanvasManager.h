// UI::CanvasManager: the list of canvases that are updated and drawn on their
// own (root canvases and nested canvases that override sorting), in drawing
// order, and each canvas' set of canvas renderers waiting to be synchronised.
// Main thread only.
#pragma once

#include <map>
#include <set>
#include <vector>

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager
{
public:
    // Nothing when already listed. An overlay canvas goes before the first
    // listed canvas whose sorting root has a greater sorting order; the
    // others are appended.
    void AddCanvas(Canvas* canvas);
    // Leaves the list and forgets the canvas' dirty set.
    void RemoveCanvas(Canvas* canvas);
    // The canvas' index in the list, or the list size when absent.
    size_t GetRenderOrder(const Canvas* canvas) const;
    // By effective render mode (overlay, camera, world); camera canvases by
    // greater plane distance, overlay canvases by their sorting roots'
    // sorting order; ties by instance ID.
    void SortCanvases();
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }

    // Recorded only while the canvas' game object is active in the hierarchy.
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void ForgetDirtyRenderers(Canvas* canvas) { m_Dirty.erase(canvas); }
    // The set of canvas (null when it has none); empties it into out.
    void TakeDirtyRenderers(Canvas* canvas, std::vector<CanvasRenderer*>& out);
    bool IsDirty(const Canvas* canvas, const CanvasRenderer* renderer) const;

    // Sets the rebuild-records flag of every listed canvas and all their
    // nested canvases.
    void MarkAllRecordsForRebuild();

private:
    std::vector<Canvas*> m_Canvases;
    std::map<const Canvas*, std::set<CanvasRenderer*>> m_Dirty;
};

// The manager; made on first use.
CanvasManager& GetCanvasManager();

} // namespace UI
