// Dorod::HingeJoint (ClassID 59, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics/Joint.h"

namespace Dorod
{

class HingeJoint final : public Dorod::Joint
{
    DOROD_DECLARE_OBJECT(HingeJoint, Dorod::Joint)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    HingeJoint(MemLabel label, ObjectCreationMode mode);

    // The angle limits as scripts set them (minimum, maximum, bounciness,
    // bounce minimum velocity, contact distance) and their switch.
    float m_Limits[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    bool m_UseLimits = false;
};

} // namespace Dorod
