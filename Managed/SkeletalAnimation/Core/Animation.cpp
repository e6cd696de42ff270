#include "Managed/SkeletalAnimation/Core/Animation.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

namespace SkeletalAnimation
{
void Animation_o::Constructor(vo::Vo2ZozString* animationName, ExposedList<Timeline_o*>* animationTimelines,
                              float animationDuration)
{
    if (animationName == nullptr)
        RaiseArgumentNull("name");
    if (animationTimelines == nullptr)
        RaiseArgumentNull("timelines");
    name = animationName;
    timelines = animationTimelines;
    duration = animationDuration;
}

vo::Vo2ZozString* Animation_o::get_Name()
{
    return name;
}
ExposedList<Timeline_o*>* Animation_o::get_Timelines()
{
    return timelines;
}
void Animation_o::set_Timelines(ExposedList<Timeline_o*>* value)
{
    timelines = value;
}
float Animation_o::get_Duration()
{
    return duration;
}
void Animation_o::set_Duration(float value)
{
    duration = value;
}
} // namespace SkeletalAnimation
