// DorodEngine.Matrix4x4: sixteen floats in column-major order, the layout of
// the engine's Matrix4x4f, so that matrices cross to natives unchanged. The
// field mRC is row R, column C; memory index i is row + column * 4.
#pragma once

#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>
#include <cstring>

namespace DorodEngine
{
#define DORODENGINE_MATRIX4X4_FIELDS(FIELD, STATIC)                                \
    FIELD(float, m00, vo::kFieldPublic)                                            \
    FIELD(float, m10, vo::kFieldPublic)                                            \
    FIELD(float, m20, vo::kFieldPublic)                                            \
    FIELD(float, m30, vo::kFieldPublic)                                            \
    FIELD(float, m01, vo::kFieldPublic)                                            \
    FIELD(float, m11, vo::kFieldPublic)                                            \
    FIELD(float, m21, vo::kFieldPublic)                                            \
    FIELD(float, m31, vo::kFieldPublic)                                            \
    FIELD(float, m02, vo::kFieldPublic)                                            \
    FIELD(float, m12, vo::kFieldPublic)                                            \
    FIELD(float, m22, vo::kFieldPublic)                                            \
    FIELD(float, m32, vo::kFieldPublic)                                            \
    FIELD(float, m03, vo::kFieldPublic)                                            \
    FIELD(float, m13, vo::kFieldPublic)                                            \
    FIELD(float, m23, vo::kFieldPublic)                                            \
    FIELD(float, m33, vo::kFieldPublic)                                            \
    STATIC(Matrix4x4_v, zeroMatrix, vo::kFieldPrivate | vo::kFieldInitOnly)        \
    STATIC(Matrix4x4_v, identityMatrix, vo::kFieldPrivate | vo::kFieldInitOnly)
struct Matrix4x4_v
{
    VO_FIELDS(DORODENGINE_MATRIX4X4_FIELDS)
    VO_CLASS();

    // C++ members over the functions below (the same code, so the same bits).
    float operator()(int32_t row, int32_t column) const;
    float operator[](int32_t index) const;
    Vector4_v GetColumn(int32_t index) const;
    void SetRow(int32_t index, const Vector4_v& row);
    Vector3_v MultiplyPoint3x4(const Vector3_v& point) const;
    Matrix4x4_v inverse() const;
    static Matrix4x4_v identity();
    static Matrix4x4_v zero();
    static Matrix4x4_v Scale(const Vector3_v& vector);
    static Matrix4x4_v TRS(const Vector3_v& pos, const Quaternion_v& q, const Vector3_v& s);
    static Matrix4x4_v Inverse(const Matrix4x4_v& m);
};
static_assert(sizeof(Matrix4x4_v) == 64, "Matrix4x4 is sixteen packed floats");
struct Matrix4x4_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_MATRIX4X4_FIELDS)
};

void Matrix4x4__ctor(Matrix4x4_v* self, Vector4_v column0, Vector4_v column1, Vector4_v column2, Vector4_v column3);
// Element (row, column).
float Matrix4x4_get_ItemRowColumn(Matrix4x4_v* self, int32_t row, int32_t column);
void Matrix4x4_set_ItemRowColumn(Matrix4x4_v* self, int32_t row, int32_t column, float value);
// Element by memory index 0 to 15; anything else raises
// IndexOutOfRangeException "Invalid matrix index!".
float Matrix4x4_get_Item(Matrix4x4_v* self, int32_t index);
void Matrix4x4_set_Item(Matrix4x4_v* self, int32_t index, float value);
// Column 0 to 3; anything else raises IndexOutOfRangeException
// "Invalid column index!".
Vector4_v Matrix4x4_GetColumn(Matrix4x4_v* self, int32_t index);
void Matrix4x4_SetRow(Matrix4x4_v* self, int32_t index, Vector4_v row);
Vector3_v Matrix4x4_MultiplyPoint3x4(Matrix4x4_v* self, Vector3_v point);
// The product lhs * rhs. The by-value operator is inline so that callers
// hand the columns over in vector registers; the arithmetic stays in this
// library, which is built without contraction into fused multiply-adds.
typedef float Matrix4x4Lanes __attribute__((vector_size(16)));
Matrix4x4_v Matrix4x4MultiplyColumns(Matrix4x4Lanes a0, Matrix4x4Lanes a1, Matrix4x4Lanes a2, Matrix4x4Lanes a3,
                                     Matrix4x4Lanes b0, Matrix4x4Lanes b1, Matrix4x4Lanes b2, Matrix4x4Lanes b3);
inline Matrix4x4_v Matrix4x4_op_Multiply(Matrix4x4_v lhs, Matrix4x4_v rhs)
{
    Matrix4x4Lanes c[8];
    std::memcpy(&c[0], &lhs, sizeof(lhs));
    std::memcpy(&c[4], &rhs, sizeof(rhs));
    return Matrix4x4MultiplyColumns(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}
Matrix4x4_v Matrix4x4_Scale(Vector3_v vector);
Matrix4x4_v Matrix4x4_get_identity();
Matrix4x4_v Matrix4x4_get_zero();
// Translation, rotation and scale, computed by the engine.
Matrix4x4_v Matrix4x4_TRS(Vector3_v pos, Quaternion_v q, Vector3_v s);
void Matrix4x4_SetTRS(Matrix4x4_v* self, Vector3_v pos, Quaternion_v q, Vector3_v s);
// The inverse, computed by the engine.
Matrix4x4_v Matrix4x4_Inverse(Matrix4x4_v m);
Matrix4x4_v Matrix4x4_get_inverse(Matrix4x4_v* self);
int32_t Matrix4x4_GetHashCode(Matrix4x4_v* self);
bool Matrix4x4_Equals(Matrix4x4_v* self, vo::Vo2ZozObject* other);
// The sixteen elements row by row, five decimals, tab-separated, one line
// per row.
vo::Vo2ZozString* Matrix4x4_ToString(Matrix4x4_v* self);

// ---- C++ operators and members: each forwards to its function above.
inline Matrix4x4_v operator*(const Matrix4x4_v& a, const Matrix4x4_v& b) { return Matrix4x4_op_Multiply(a, b); }
inline float Matrix4x4_v::operator()(int32_t row, int32_t column) const
{
    return Matrix4x4_get_ItemRowColumn(const_cast<Matrix4x4_v*>(this), row, column);
}
inline float Matrix4x4_v::operator[](int32_t index) const { return Matrix4x4_get_Item(const_cast<Matrix4x4_v*>(this), index); }
inline Vector4_v Matrix4x4_v::GetColumn(int32_t index) const { return Matrix4x4_GetColumn(const_cast<Matrix4x4_v*>(this), index); }
inline void Matrix4x4_v::SetRow(int32_t index, const Vector4_v& row) { Matrix4x4_SetRow(this, index, row); }
inline Vector3_v Matrix4x4_v::MultiplyPoint3x4(const Vector3_v& point) const
{
    return Matrix4x4_MultiplyPoint3x4(const_cast<Matrix4x4_v*>(this), point);
}
inline Matrix4x4_v Matrix4x4_v::inverse() const { return Matrix4x4_get_inverse(const_cast<Matrix4x4_v*>(this)); }
inline Matrix4x4_v Matrix4x4_v::identity() { return Matrix4x4_get_identity(); }
inline Matrix4x4_v Matrix4x4_v::zero() { return Matrix4x4_get_zero(); }
inline Matrix4x4_v Matrix4x4_v::Scale(const Vector3_v& vector) { return Matrix4x4_Scale(vector); }
inline Matrix4x4_v Matrix4x4_v::TRS(const Vector3_v& p, const Quaternion_v& q, const Vector3_v& s) { return Matrix4x4_TRS(p, q, s); }
inline Matrix4x4_v Matrix4x4_v::Inverse(const Matrix4x4_v& m) { return Matrix4x4_Inverse(m); }

using Matrix4x4 = Matrix4x4_v;
} // namespace DorodEngine
