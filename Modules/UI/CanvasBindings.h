// The natives of the managed canvas classes: "DorodEngine.CanvasGroup::...",
// "DorodEngine.CanvasRenderer::...", "DorodEngine.Canvas::...",
// "DorodEngine.RectTransformUtility::..." and the UI profiler's markers,
// which do nothing. An instance call on a null or destroyed receiver raises
// NullReferenceException; other object arguments that are null or destroyed
// count as none.
//
// The vertex-stream conversions work between a list of UIVertex records and
// parallel component lists. Every list is a managed List of its exact
// element type; a null list raises ArgumentNullException and an index
// outside a component list ArgumentOutOfRangeException, both before anything
// is written. Main thread.
#pragma once

// Registers every native above. Main thread, at start-up.
void RegisterInternalCalls_UI();
