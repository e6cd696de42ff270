/*
 * Keeps the name every attachment is built with: the constructor refuses null before storing it,
 * so the getter and ToString return a non-null string.
 */
#include "Managed/SkeletalAnimation/Core/Attachment.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

namespace SkeletalAnimation
{
void Attachment_o::Constructor(vo::Vo2ZozString* attachmentName)
{
    if (attachmentName == nullptr)
        RaiseArgumentNull("name");
    name = attachmentName;
}

vo::Vo2ZozString* Attachment_o::get_Name()
{
    return name;
}

vo::Vo2ZozString* Attachment_o::ToString()
{
    return name;
}
} // namespace SkeletalAnimation
