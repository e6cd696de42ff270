/*
 * Refuses a null name at construction, so the getter and ToString can return the stored pointer
 * without a check of their own.
 */
#include "Managed/SkeletalAnimation/Core/EventData.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

namespace SkeletalAnimation
{
void EventData_o::Constructor(vo::Vo2ZozString* eventName)
{
    if (eventName == nullptr)
        RaiseArgumentNull("name");
    name = eventName;
}

vo::Vo2ZozString* EventData_o::get_Name()
{
    return name;
}

vo::Vo2ZozString* EventData_o::ToString()
{
    return name;
}
} // namespace SkeletalAnimation
