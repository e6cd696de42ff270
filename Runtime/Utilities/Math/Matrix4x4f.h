// 4x4 float matrix: transforms, projections, products and inverses.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstddef>
#include <cstdint>

class Matrix3x3f;
struct Quaternionf;

// Sixteen floats in column-major order: element (row r, column c) is
// m_Data[c * 4 + r]. The matrix acts on column vectors (M * v), so A * B
// applies B first. An affine matrix keeps its translation in elements 12, 13
// and 14 and has the bottom row (0, 0, 0, 1). A default-constructed matrix is
// uninitialised. Plain value type; every operation is safe on any thread and
// none of them logs.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    // The elements in storage order (column 0 first).
    constexpr Matrix4x4f(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7,
                         float e8, float e9, float e10, float e11, float e12, float e13, float e14, float e15)
        : m_Data{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15}
    {
    }
    // Sixteen floats in storage order.
    explicit Matrix4x4f(const float* data);
    // m as the upper-left 3x3, zero translation, bottom row (0, 0, 0, 1).
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector4f GetColumn(int column) const { return Vector4f(m_Data + column * 4); }
    Vector4f GetRow(int row) const { return Vector4f(m_Data[row], m_Data[row + 4], m_Data[row + 8], m_Data[row + 12]); }
    void SetColumn(int column, const Vector4f& v);
    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p) { m_Data[12] = p.x; m_Data[13] = p.y; m_Data[14] = p.z; }

    // Upper 3x3 times p plus the translation (the bottom row is ignored).
    Vector3f MultiplyPoint3(const Vector3f& p) const;
    // Upper 3x3 times v.
    Vector3f MultiplyVector3(const Vector3f& v) const;
    // The full product M * v.
    Vector4f MultiplyVector4(const Vector4f& v) const;
    // M * (p, 1) divided by its w: the projection of a point. A w of 0 gives
    // infinities.
    Vector3f PerspectiveMultiplyPoint3(const Vector3f& p) const;

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // Columns 0..2 = x, y, z; column 3 = (0, 0, 0, 1).
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Rows 0..2 = x, y, z; element 15 = 1; no translation.
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Columns 0..2 = x, y, z; column 3 = (position, 1).
    Matrix4x4f& SetPositionAndBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Diagonal (s.x, s.y, s.z, 1).
    Matrix4x4f& SetScale(const Vector3f& s);
    // Multiplies columns 0, 1 and 2 (all four elements each) by s.x, s.y, s.z.
    Matrix4x4f& Scale(const Vector3f& s);
    // Identity with column 3 = (t, 1).
    Matrix4x4f& SetTranslate(const Vector3f& t);
    // Rotation matrix of q (not normalised) with column 3 = (position, 1).
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    // Translation * rotation * scale.
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

    // OpenGL-style perspective projection (depth -1..1, looking down -z) with a
    // vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // The same with a given cotangent of the half angle, for both axes.
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    // OpenGL-style orthographic projection.
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Rewrites the depth terms (elements 10 and 14) of an orthographic or
    // perspective projection for new clip planes.
    Matrix4x4f& AdjustDepthRange(float zNear, float zFar);

    // this = this * other (other applied first); other may be this.
    Matrix4x4f& operator*=(const Matrix4x4f& other);
    Matrix4x4f& Transpose();
    // General inverse in place (InvertMatrix4x4_Full); a zero matrix and false
    // on failure.
    bool Invert_Full();

    // The determinant of all sixteen elements, computed in double precision.
    float GetDeterminant() const;

    // 0 no scale, 1 uniform scale, 2 non-uniform scale (or a zero column), by
    // the squared lengths of columns 0..2. Renderers pass 0.00001.
    int ClassifyScale(float epsilon) const;

    static const Matrix4x4f identity;
};

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is sixteen packed floats");

// The scale classes of ClassifyScale. The same values are the transform type
// flags of a transform hierarchy node, which add the odd-negative bit; one
// enumeration serves both so that the transform code can include this header.
enum TransformType : uint32_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,
};
using MatrixScaleClass = TransformType;

// a * b: b applied first.
Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);

// True when each of the sixteen element differences has magnitude at most
// epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = 0.00001f);

// Affine product: result's upper 3x3 = a's * b's, result translation = a's 3x3
// * b's translation + a's translation, bottom row (0, 0, 0, 1). The bottom rows
// of a and b are not read. result may be a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& result);

// General inverse by Gauss-Jordan elimination with partial pivoting. Only an
// exactly zero pivot fails: then out is all zeros and the result is false. in
// and out may be the same matrix. Matrices well away from singular take a
// closed form instead, with the same outcome and results within rounding.
bool InvertMatrix4x4_Full(const Matrix4x4f& in, Matrix4x4f& out);

// Inverse of an affine matrix (the bottom row of in is not read). A squared
// determinant below 1e-25 fails: out is all zeros and the result is false. in
// and out may be the same matrix.
bool InvertMatrix4x4_General3D(const Matrix4x4f& in, Matrix4x4f& out);

// out_i = upper 3x3 of m * in_i for count points read every inStride bytes and
// written every outStride bytes, so that they work inside interleaved vertex
// data. The points need not be aligned. in and out may be the same array with
// the same stride.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);
// The same with the translation added.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);
