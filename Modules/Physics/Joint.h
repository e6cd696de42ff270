// Dorod::Joint (ClassID 57, abstract): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Component.h"

namespace Dorod
{

class Joint : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Joint, Dorod::Component)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Joint(MemLabel label, ObjectCreationMode mode);
};

} // namespace Dorod
