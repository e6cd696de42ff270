#include "Classes/UI/OrientationSupport.h"

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <cmath>
#include <cstdio>

namespace
{
// first then second.
DorodAffineTransform ConcatOrientationTransforms(const DorodAffineTransform& t1, const DorodAffineTransform& t2)
{
    DorodAffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

// A transform that cannot be inverted stays as it is.
DorodAffineTransform InvertOrientationTransform(const DorodAffineTransform& t)
{
    const double determinant = t.a * t.d - t.b * t.c;
    if (determinant == 0.0)
        return t;
    DorodAffineTransform r;
    r.a = t.d / determinant;
    r.b = -t.b / determinant;
    r.c = -t.c / determinant;
    r.d = t.a / determinant;
    r.tx = -(r.a * t.tx + r.c * t.ty);
    r.ty = -(r.b * t.tx + r.d * t.ty);
    return r;
}

DorodAffineTransform OrientationRotation(double angle)
{
    DorodAffineTransform r;
    r.a = std::cos(angle);
    r.b = std::sin(angle);
    r.c = -r.b;
    r.d = r.a;
    return r;
}
} // namespace

int32_t ScreenOrientationFromInterface(int32_t orientation)
{
    return orientation <= 4 ? orientation : 1;
}

int32_t InterfaceOrientationFromScreen(int32_t orientation)
{
    return orientation <= 4 ? orientation : 1;
}

DorodAffineTransform RotationForOrientation(int32_t orientation)
{
    switch (orientation)
    {
    case 2:
        return OrientationRotation(M_PI);
    case 3:
        return OrientationRotation(M_PI_2);
    case 4:
        return OrientationRotation(-M_PI_2);
    default:
        return DorodAffineTransform();
    }
}

DorodAffineTransform OrientationTransform(int32_t from, int32_t to)
{
    return ConcatOrientationTransforms(InvertOrientationTransform(RotationForOrientation(from)),
                                       RotationForOrientation(to));
}

int32_t OrientationAfterTransform(int32_t orientation, const DorodAffineTransform& transform)
{
    const float radians = std::atan2(static_cast<float>(transform.b), static_cast<float>(transform.a));
    const int rotDeg = static_cast<int>(std::round(static_cast<float>(static_cast<double>(radians) * 57.29577951308232)));
    if (rotDeg == 0)
        return orientation;
    static const int32_t kQuarter[4] = {3, 4, 2, 1};
    static const int32_t kBackQuarter[4] = {4, 3, 1, 2};
    static const int32_t kHalf[4] = {2, 1, 4, 3};
    const int32_t* table = rotDeg == 90 ? kQuarter : rotDeg == -90 ? kBackQuarter
                                                 : rotDeg == 180 || rotDeg == -180 ? kHalf
                                                                                    : nullptr;
    if (table == nullptr)
    {
        HeadlessHandleFailure("OrientationAfterTransform", "OrientationSupport", __LINE__,
                              "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
        return orientation;
    }
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    return table[orientation - 1];
}
