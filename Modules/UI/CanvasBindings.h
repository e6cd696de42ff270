// The natives of the managed canvas classes: "DorodEngine.CanvasRenderer::..."
// with the three vertex-stream conversions between a list of UIVertex
// records and parallel component lists. Every list is a managed List of its
// exact element type; a null list raises ArgumentNullException and an index
// outside a component list ArgumentOutOfRangeException, both before anything
// is written. Main thread.
#pragma once

// Registers every native above. Main thread, at start-up.
void RegisterInternalCalls_UI();
