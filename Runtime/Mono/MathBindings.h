// The natives of the managed math value types (Vector3, Quaternion,
// Matrix4x4, Bounds), the script random generator (Random), and the three
// managed classes that own a small native value (AnimationCurve, Gradient,
// RectOffset).
//
// The math natives are static and take their values by pointer. The
// value-owning classes keep their native value in their native pointer field;
// a missing value raises System.NullReferenceException "GetRef" unless a
// native says otherwise. Main thread.
#pragma once

// Registers every native of this file once.
void RegisterInternalCalls_MathBindings();
