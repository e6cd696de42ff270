// The write kind of the managed field transfer (key 3): writes the
// serialized fields of a script instance into a StreamedBinaryWriter. The
// layout is the one the streamed readers consume: no names and no type
// information, each field in command-list order, little-endian values,
// counts as 32-bit integers and 4-byte alignment at these points:
//
//   Int32, Single, UInt32, Int64, UInt64, Double: the value.
//   Boolean, Byte, SByte: 1 byte, align.  Int16, UInt16, Char: 2 bytes, align.
//   String: u32 UTF-8 byte length, the bytes, align.
//   Vector2/3/4, Quaternion, Color, Rect, Bounds (and their Int forms): the
//   components in order.  Matrix4x4: 16 floats row by row.  Color32: r, g,
//   b, a bytes.  LayerMask: u32.  PropertyName: i32 id, align.
//   AnimationCurve, Gradient, RectOffset, GUIStyle: see
//   Internal/StreamedFieldLayout.h.
//   Object reference: 12 bytes (file-relative m_FileID and m_PathID with
//   kReadWriteFromSerializedFile, else the InstanceID and 8 zero bytes).
//   Nested class or struct: its fields inline.
//   Array or list of values or references: u32 count, the elements (no
//   per-element alignment except each string's and PropertyName's and what
//   an engine-backed value ends with), align.
//   Array or list of nested classes: u32 count, each element's fields; no
//   alignment after.
//   Fixed buffer: u32 element count, the elements, align.
//
// Writing keeps every field's value, except that null fields and null
// elements of serializable classes receive new default-constructed
// instances, and OnBeforeSerialize runs first (not while cloning).
#pragma once

#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

// Fills table with the rows of this kind and its special callbacks.
void BuildStreamedWriteFieldCallbacks(FieldCallbackTable& table);
