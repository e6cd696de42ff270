// DorodEngine.Matrix4x4: sixteen floats in column-major order, the layout of
// the engine's Matrix4x4f, so that matrices cross to natives unchanged. The
// field mRC is row R, column C; memory index i is row + column * 4.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>
#include <cstring>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Matrix4x4, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, float, m00),
    FIELD(Public, float, m10),
    FIELD(Public, float, m20),
    FIELD(Public, float, m30),
    FIELD(Public, float, m01),
    FIELD(Public, float, m11),
    FIELD(Public, float, m21),
    FIELD(Public, float, m31),
    FIELD(Public, float, m02),
    FIELD(Public, float, m12),
    FIELD(Public, float, m22),
    FIELD(Public, float, m32),
    FIELD(Public, float, m03),
    FIELD(Public, float, m13),
    FIELD(Public, float, m23),
    FIELD(Public, float, m33),
    STATIC_FIELD(Private | InitOnly, Matrix4x4_v, zeroMatrix),
    STATIC_FIELD(Private | InitOnly, Matrix4x4_v, identityMatrix,
                 {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}),
    CTOR(Public, (Vector4_v column0, Vector4_v column1, Vector4_v column2, Vector4_v column3)),
    // Element (row, column).
    METHOD(Public | SpecialName, float, get_Item, (int32_t row, int32_t column)),
    METHOD(Public | SpecialName, void, set_Item, (int32_t row, int32_t column, float value)),
    // Element by memory index 0 to 15; anything else raises
    // IndexOutOfRangeException "Invalid matrix index!".
    METHOD(Public | SpecialName, float, get_Item, (int32_t index)),
    METHOD(Public | SpecialName, void, set_Item, (int32_t index, float value)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject * other)),
    // The product lhs * rhs (inline below).
    STATIC_METHOD(Public | SpecialName, Matrix4x4_v, op_Multiply, (Matrix4x4_v lhs, Matrix4x4_v rhs)),
    // Column 0 to 3; anything else raises IndexOutOfRangeException
    // "Invalid column index!".
    METHOD(Public, Vector4_v, GetColumn, (int32_t index)),
    METHOD(Public, void, SetRow, (int32_t index, Vector4_v row)),
    METHOD(Public, Vector3_v, MultiplyPoint3x4, (Vector3_v point)),
    STATIC_METHOD(Public, Matrix4x4_v, Scale, (Vector3_v vector)),
    STATIC_PROPERTY(Public, Matrix4x4_v, zero, get),
    STATIC_PROPERTY(Public, Matrix4x4_v, identity, get),
    METHOD(Public, void, SetTRS, (Vector3_v pos, Quaternion_v q, Vector3_v s)),
    // Translation, rotation and scale, computed by the engine.
    STATIC_EXTERN(Public, Matrix4x4_v, TRS, (Vector3_v, Quaternion_v, Vector3_v),
                  "DorodEngine.Matrix4x4::INTERNAL_CALL_TRS(DorodEngine.Vector3&,DorodEngine.Quaternion&,"
                  "DorodEngine.Vector3&,DorodEngine.Matrix4x4&)"),
    // The inverse, computed by the engine.
    STATIC_EXTERN(Public, Matrix4x4_v, Inverse, (Matrix4x4_v),
                  "DorodEngine.Matrix4x4::INTERNAL_CALL_Inverse(DorodEngine.Matrix4x4&,DorodEngine.Matrix4x4&)"),
    PROPERTY(Public, Matrix4x4_v, inverse, get),
    // The sixteen elements row by row, five decimals, tab-separated, one line
    // per row.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Matrix4x4_v) == 64, "Matrix4x4 is sixteen packed floats");

// The product's arithmetic. The operator is inline so that callers hand the
// columns over in vector registers; the arithmetic stays in this library,
// which is built without contraction into fused multiply-adds.
typedef float Matrix4x4Lanes __attribute__((vector_size(16)));
Matrix4x4_v Matrix4x4MultiplyColumns(Matrix4x4Lanes a0, Matrix4x4Lanes a1, Matrix4x4Lanes a2, Matrix4x4Lanes a3,
                                     Matrix4x4Lanes b0, Matrix4x4Lanes b1, Matrix4x4Lanes b2, Matrix4x4Lanes b3);
inline Matrix4x4_v Matrix4x4_v::op_Multiply(Matrix4x4_v lhs, Matrix4x4_v rhs)
{
    Matrix4x4Lanes c[8];
    std::memcpy(&c[0], &lhs, sizeof(lhs));
    std::memcpy(&c[4], &rhs, sizeof(rhs));
    return Matrix4x4MultiplyColumns(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}

// ---- C++ operators: each forwards to its managed operator.
inline Matrix4x4_v operator*(const Matrix4x4_v& a, const Matrix4x4_v& b) { return Matrix4x4_v::op_Multiply(a, b); }

using Matrix4x4 = Matrix4x4_v;
} // namespace DorodEngine
