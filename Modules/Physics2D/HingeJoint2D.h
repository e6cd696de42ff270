// HingeJoint2D (ClassID 233, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics2D/AnchoredJoint2D.h"

class HingeJoint2D final : public AnchoredJoint2D
{
    DOROD_DECLARE_OBJECT(HingeJoint2D, AnchoredJoint2D)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    HingeJoint2D(MemLabel label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;
};
