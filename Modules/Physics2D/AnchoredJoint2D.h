// AnchoredJoint2D (ClassID 229, abstract): its registration and its place in
// the class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics2D/Joint2D.h"

class AnchoredJoint2D : public Joint2D
{
    DOROD_DECLARE_OBJECT(AnchoredJoint2D, Joint2D)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AnchoredJoint2D(MemLabel label, ObjectCreationMode mode);
};
