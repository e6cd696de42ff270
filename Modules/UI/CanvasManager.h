// UI::CanvasManager: the list of canvases that are updated and drawn on their
// own (root canvases and nested canvases that override sorting), in drawing
// order, and each canvas' set of canvas renderers waiting to be synchronised.
// Main thread only.
#pragma once

#include <map>
#include <set>
#include <vector>

class Camera;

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

    // ---- the frame cycle ----
    // Drives the rectangles of the listed canvases (no camera placement).
    void UpdateCanvasRectTransforms();
    // Places every camera-mode canvas in front of its camera.
    void PlaceCameraCanvases();
    // Tells scripts that canvases will render, then updates every listed
    // canvas in order (records, dirty renderers, batch jobs).
    void WillRenderCanvases();
    // Every canvas' batches dropped and rebuilt (the graphics device dropped
    // its resources).
    void ResetAllBatches();
    // Draws the overlay canvases of display after its cameras, in list order
    // (CanvasRendering.cpp).
    void DrawOverlays(int display);
    // Emits the camera and world canvases to the cameras of the list: world
    // canvases to every camera, camera canvases to their own.
    void EmitToCameras(const std::vector<Camera*>& cameras);
    // The same for one camera's stand-alone render, unconditionally.
    void EmitForCamera(Camera& camera);

    // What WillRenderCanvases calls first; by default the managed
    // "SendWillRenderCanvases", its exception logged. Tests replace it
    // (null restores the default).
    typedef void (*WillRenderCall)();
    static void SetWillRenderCall(WillRenderCall call);

private:
    std::vector<Canvas*> m_Canvases;
    // Each set in instance-ID order, so that the sync order (and with it what
    // the frame shows) repeats between runs.
    std::map<const Canvas*, std::map<int32_t, CanvasRenderer*>> m_Dirty;
};

// The player-loop slots and hooks of the canvas cycle; installed by the
// canvas class at start-up and removed at clean-up.
void InstallCanvasManagerHooks();
void RemoveCanvasManagerHooks();

// The manager; made on first use.
CanvasManager& GetCanvasManager();

} // namespace UI
