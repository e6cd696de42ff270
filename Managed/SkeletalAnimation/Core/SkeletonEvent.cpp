/*
 * Keeps a key's own int, float and string beside a pointer to its event data, so setting them
 * leaves that data as it was. The constructor stores the data alone, and ToString needs it to be
 * non-null.
 */
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"

namespace SkeletalAnimation
{
void SkeletonEvent_o::Constructor(EventData_o* eventData)
{
    data = eventData;
}

vo::Vo2ZozString* SkeletonEvent_o::ToString()
{
    return vo::NullCheck(data)->get_Name();
}

EventData_o* SkeletonEvent_o::get_Data()
{
    return data;
}
int32_t SkeletonEvent_o::get_Int()
{
    return intValue;
}
void SkeletonEvent_o::set_Int(int32_t value)
{
    intValue = value;
}
float SkeletonEvent_o::get_Float()
{
    return floatValue;
}
void SkeletonEvent_o::set_Float(float value)
{
    floatValue = value;
}
vo::Vo2ZozString* SkeletonEvent_o::get_String()
{
    return stringValue;
}
void SkeletonEvent_o::set_String(vo::Vo2ZozString* value)
{
    stringValue = value;
}
} // namespace SkeletalAnimation
