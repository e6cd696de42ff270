/*
 * Element access, products, hashing, equality and text for a 4x4 float matrix stored column by
 * column. Elements exposes the fields as one float array, and the accessors, ColumnAt, the
 * constructor and the text output reach the values through it. The product arrives as eight
 * columns already in vector registers, loaded by the inline operator in the header.
 * Translation-rotation-scale and inverse are not worked out here but passed on to engine calls,
 * while identity and zero are read from the class statics.
 */
#include "Managed/DorodEngine/Matrix4x4.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <cstring>

namespace DorodEngine
{
namespace
{
// Treats the sixteen fields as an array starting at m00. This holds only while m00 stays the first
// field and the fields stay packed in column order; the header's size assertion guards the packing
// but not the order.
float* Elements(Matrix4x4_v* m)
{
    return &m->m00;
}

// Does no range check: column must be 0 to 3. Column 2 starts at float 8, so it reads m02, m12,
// m22 and m32.
Vector4_v ColumnAt(Matrix4x4_v* m, int32_t column)
{
    const float* e = Elements(m) + column * 4;
    return MakeVector4(e[0], e[1], e[2], e[3]);
}


// Never returns, so the array access after a failed range check is not reached.
[[noreturn]] void RaiseIndexOutOfRange(const char* message)
{
    vo::Raise(vo::CreateException(vo::corlib::IndexOutOfRangeException(), message));
}
} // namespace

// The arguments are columns, not rows: column1.z lands at index 1 * 4 + 2 = 6, which is m21.
void Matrix4x4_v::Constructor(Vector4_v column0, Vector4_v column1, Vector4_v column2, Vector4_v column3)
{
    const Vector4_v columns[4] = {column0, column1, column2, column3};
    float* e = Elements(this);
    for (int c = 0; c < 4; ++c)
    {
        e[c * 4 + 0] = columns[c].x;
        e[c * 4 + 1] = columns[c].y;
        e[c * 4 + 2] = columns[c].z;
        e[c * 4 + 3] = columns[c].w;
    }
}

// Range checking is left to the single-index overload, which sees only the combined index. Row 2,
// column 1 becomes 2 + 1 * 4 = 6.
float Matrix4x4_v::get_Item(int32_t row, int32_t column)
{
    return get_Item(row + column * 4);
}

void Matrix4x4_v::set_Item(int32_t row, int32_t column, float value)
{
    set_Item(row + column * 4, value);
}

float Matrix4x4_v::get_Item(int32_t index)
{
    if (index < 0 || index > 15)
        RaiseIndexOutOfRange("Invalid matrix index!");
    return Elements(this)[index];
}

void Matrix4x4_v::set_Item(int32_t index, float value)
{
    if (index < 0 || index > 15)
        RaiseIndexOutOfRange("Invalid matrix index!");
    Elements(this)[index] = value;
}

Vector4_v Matrix4x4_v::GetColumn(int32_t index)
{
    if (index < 0 || index > 3)
        RaiseIndexOutOfRange("Invalid column index!");
    return ColumnAt(this, index);
}

// The elements of a row lie four floats apart, so row 1 goes to indices 1, 5, 9 and 13. Range
// errors come from set_Item and so carry the matrix index message.
void Matrix4x4_v::SetRow(int32_t index, Vector4_v row)
{
    set_Item(index, row.x);
    set_Item(index + 4, row.y);
    set_Item(index + 8, row.z);
    set_Item(index + 12, row.w);
}

// Treats the point as having w = 1, so column 3 is added unscaled as the translation. The bottom
// row is not read and there is no perspective divide. Keep the order of the additions: the tests
// compare the result exactly with a left-to-right sum.
Vector3_v Matrix4x4_v::MultiplyPoint3x4(Vector3_v point)
{
    const Matrix4x4_v& m = *this;
    Vector3_v r;
    r.x = m.m00 * point.x + m.m01 * point.y + m.m02 * point.z + m.m03;
    r.y = m.m10 * point.x + m.m11 * point.y + m.m12 * point.z + m.m13;
    r.z = m.m20 * point.x + m.m21 * point.y + m.m22 * point.z + m.m23;
    return r;
}

Matrix4x4_v Matrix4x4MultiplyColumns(Matrix4x4Lanes a0, Matrix4x4Lanes a1, Matrix4x4Lanes a2, Matrix4x4Lanes a3,
                                     Matrix4x4Lanes b0, Matrix4x4Lanes b1, Matrix4x4Lanes b2, Matrix4x4Lanes b3)
{
    // Column j of the product is lhs's columns weighted by rhs's column j and
    // summed left to right; four lanes at a time, each lane doing exactly the
    // scalar operations in the same order.
    Matrix4x4Lanes c0 = a0 * b0[0] + a1 * b0[1] + a2 * b0[2] + a3 * b0[3];
    Matrix4x4Lanes c1 = a0 * b1[0] + a1 * b1[1] + a2 * b1[2] + a3 * b1[3];
    Matrix4x4Lanes c2 = a0 * b2[0] + a1 * b2[1] + a2 * b2[2] + a3 * b2[3];
    Matrix4x4Lanes c3 = a0 * b3[0] + a1 * b3[1] + a2 * b3[2] + a3 * b3[3];
    // Each lane vector is one 16-byte column, so the four copies at float offsets 0, 4, 8 and 12
    // fill the 64-byte result completely.
    Matrix4x4_v result;
    float* r = &result.m00;
    std::memcpy(r + 0, &c0, sizeof(c0));
    std::memcpy(r + 4, &c1, sizeof(c1));
    std::memcpy(r + 8, &c2, sizeof(c2));
    std::memcpy(r + 12, &c3, sizeof(c3));
    return result;
}

Matrix4x4_v Matrix4x4_v::Scale(Vector3_v vector)
{
    Matrix4x4_v m;
    std::memset(&m, 0, sizeof(m));
    m.m00 = vector.x;
    m.m11 = vector.y;
    m.m22 = vector.z;
    // With m33 at 1 the matrix stays affine, so products with translations keep their translation
    // column.
    m.m33 = 1.0f;
    return m;
}

// Returned by value, so a caller that changes its matrix leaves the shared static as it was.
Matrix4x4_v Matrix4x4_v::get_identity()
{
    return vo_GetStatics()->identityMatrix;
}

Matrix4x4_v Matrix4x4_v::get_zero()
{
    return vo_GetStatics()->zeroMatrix;
}

void Matrix4x4_v::SetTRS(Vector3_v pos, Quaternion_v q, Vector3_v s)
{
    *this = TRS(pos, q, s);
}

Matrix4x4_v Matrix4x4_v::get_inverse()
{
    return Inverse(*this);
}

// Mixes the column hashes with a different shift for columns 1, 2 and 3, so that swapping columns
// usually changes the result. The left shift goes through uint32_t because the hash may be
// negative; the right shifts stay signed and carry the sign bit down.
int32_t Matrix4x4_v::GetHashCode()
{
    Vector4_v c0 = ColumnAt(this, 0);
    Vector4_v c1 = ColumnAt(this, 1);
    Vector4_v c2 = ColumnAt(this, 2);
    Vector4_v c3 = ColumnAt(this, 3);
    int32_t h1 = c1.GetHashCode();
    return c0.GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(h1) << 2) ^
           (c2.GetHashCode() >> 2) ^ (c3.GetHashCode() >> 1);
}

// Accepts only a boxed value of exactly this class, and must check that before unboxing. The
// columns are then compared through Vector4_v::Equals, which takes an object, so each pass boxes
// one column of the other matrix.
bool Matrix4x4_v::Equals(vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != vo_Class())
        return false;
    auto* rhs = static_cast<Matrix4x4_v*>(vo::Unbox(other));
    for (int32_t column = 0; column < 4; ++column)
    {
        Vector4_v mine = ColumnAt(this, column);
        Vector4_v theirs = ColumnAt(rhs, column);
        if (!mine.Equals(vo::Box(Vector4_v::vo_Class(), &theirs)))
            return false;
    }
    return true;
}

// The arguments are filled row by row although memory runs by column: row 0, column 3 is args[3]
// but element 12. The format string relies on that order for its four lines.
vo::Vo2ZozString* Matrix4x4_v::ToString()
{
    vo::Vo2ZozObject* args[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            args[row * 4 + column] = vo::Box(vo::corlib::Single(), &Elements(this)[row + column * 4]);
    return vo::StringNew(vo::FormatComposite("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n"
                                             "{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                                             "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n"
                                             "{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                                             args, 16)
                             .c_str());
}

} // namespace DorodEngine
