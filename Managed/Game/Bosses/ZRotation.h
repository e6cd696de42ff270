// The z angle of a part's rotation, read and written without the general
// Euler conversion when the rotation turns about z alone (the chains and
// the segment boss's parts turn only so): the same angles as the transform's
// Euler angles, in [0, 360) folded as they are, with the general conversion
// for any other rotation. A part still holding the rotation SetPartLocalZ
// last wrote to it reads back the angle written (folded the same way), not
// the angle recovered from its rotation.
#pragma once

#include "Managed/DorodEngine/Transform.h"

namespace SpaceShooter
{
float PartLocalZ(DorodEngine::Transform_o* part);
float PartWorldZ(DorodEngine::Transform_o* part);
// The local rotation (0, 0, z).
void SetPartLocalZ(DorodEngine::Transform_o* part, float z);
} // namespace SpaceShooter
