/*
 * Turns orientation numbers into rotations and back. OrientationTransform builds the turn between
 * two orientations from RotationForOrientation, and OrientationAfterTransform recovers the angle
 * from such a matrix and looks up where it leads. The tables there must agree with the angles
 * here, or the two directions stop matching.
 */
#include "Classes/UI/OrientationSupport.h"

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <cmath>
#include <cstdio>

int32_t ScreenOrientationFromInterface(int32_t orientation)
{
    // Only values above 4 fall back to 1; 0 and negatives pass through.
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
        return DorodAffineTransformMakeRotation(M_PI);
    case 3:
        return DorodAffineTransformMakeRotation(M_PI_2);
    case 4:
        return DorodAffineTransformMakeRotation(-M_PI_2);
    default:
        return DorodAffineTransform();
    }
}

DorodAffineTransform OrientationTransform(int32_t from, int32_t to)
{
    // The angles subtract: from 2 to 4 gives -90 - 180 = -270, which atan2 later reads as +90, and
    // the quarter table takes 2 to 4.
    return DorodAffineTransformConcat(DorodAffineTransformInvert(RotationForOrientation(from)),
                                      RotationForOrientation(to));
}

int32_t OrientationAfterTransform(int32_t orientation, const DorodAffineTransform& transform)
{
    const float radians = std::atan2(static_cast<float>(transform.b), static_cast<float>(transform.a));
    // Rounding comes before the cast because a cast alone would truncate 89.6 to 89, which matches
    // no table.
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
    // Guards the index below, since the tables hold entries for 1 to 4 only.
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    return table[orientation - 1];
}
