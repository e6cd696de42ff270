// The natives of the managed Mesh: channel arrays in and out by channel and
// element type, triangles and indices per sub-mesh (-1: all of them), the
// sub-mesh count, bounds, normals, clearing and the unreadable-mesh error.
// Arrays whose count or element type does not fit the channel are refused
// with a logged error; nothing throws except for a destroyed mesh.
#pragma once

// Registers every mesh native once. Main thread, at start-up.
void RegisterInternalCalls_Mesh();
