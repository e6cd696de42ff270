// The orientation functions the rendering view and the view controllers turn
// by: screen and interface orientations (1 portrait, 2 portrait upside down,
// 3 landscape left, 4 landscape right for the screen; UIKit's 1..4 for the
// same layouts), the rotation of each and the orientation reached by a
// rotation. Pure; any thread.
#pragma once

#include "Platform/HeadlessApplication/HeadlessUIKit.h"

#include <cstdint>

// o for o up to 4 (0 stays 0), else portrait (1).
int32_t ScreenOrientationFromInterface(int32_t orientation);
int32_t InterfaceOrientationFromScreen(int32_t orientation);

// A rotation by pi for 2, pi/2 for 3, -pi/2 for 4; the identity otherwise.
DorodAffineTransform RotationForOrientation(int32_t orientation);
// The inverse of from's rotation followed by to's.
DorodAffineTransform OrientationTransform(int32_t from, int32_t to);
// The orientation an interface in orientation o reaches when it turns by
// the transform's angle, rounded to whole degrees: 0 keeps o; +90 maps 1, 2,
// 3, 4 to 3, 4, 2, 1; -90 to 4, 3, 1, 2; +-180 to 2, 1, 4, 3. With o outside
// 1..4 a turn prints "rotation unhandled: <angle>" and keeps o. Any other
// angle is a programming error: reported through the assertion handler, o
// kept when the handler returns.
int32_t OrientationAfterTransform(int32_t orientation, const DorodAffineTransform& transform);
