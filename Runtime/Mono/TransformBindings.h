// The natives of DorodEngine.Transform and DorodEngine.RectTransform: world
// and local placement, matrices, parenting, children and the rect of a UI
// transform. Value types cross by pointer with the engine's own layouts
// (Vector2, Vector3, Quaternion, Rect, the column-major Matrix4x4).
#pragma once

// Registers each of them once under its internal-call name. Main thread,
// while the scripting runtime starts (RegisterAllInternalCalls).
void RegisterInternalCalls_Transform();
