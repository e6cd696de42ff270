/*
 * Stores the arguments of each reference attribute unchanged in its fields; nothing is checked, so
 * a null text replaces the field's initial one. The derived constructors write the inherited
 * startsWith and dataField directly. Parameter names differ from the field names because a
 * parameter of the same name would hide the field, and the assignment would miss it.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonReferenceAttributes.h"

namespace SkeletalAnimation
{
void SkeletonReferenceAttribute_o::Constructor()
{
}

void BoneReferenceAttribute_o::Constructor(vo::Vo2ZozString* startsWithText, vo::Vo2ZozString* dataFieldName)
{
    startsWith = startsWithText;
    dataField = dataFieldName;
}

void SlotReferenceAttribute_o::Constructor(vo::Vo2ZozString* startsWithText, vo::Vo2ZozString* dataFieldName,
                                           bool boundingBoxesOnly)
{
    startsWith = startsWithText;
    dataField = dataFieldName;
    containsBoundingBoxes = boundingBoxesOnly;
}

// Takes no startsWith, which keeps its initial value. The three flags come first and share a type,
// so swapped arguments still compile.
void AttachmentReferenceAttribute_o::Constructor(bool currentSkin, bool attachmentPath, bool placeholders,
                                                 vo::Vo2ZozString* slotFieldName, vo::Vo2ZozString* dataFieldName)
{
    currentSkinOnly = currentSkin;
    returnAttachmentPath = attachmentPath;
    placeholdersOnly = placeholders;
    slotField = slotFieldName;
    dataField = dataFieldName;
}

void AnimationReferenceAttribute_o::Constructor(vo::Vo2ZozString* startsWithText, vo::Vo2ZozString* dataFieldName)
{
    startsWith = startsWithText;
    dataField = dataFieldName;
}

void EventReferenceAttribute_o::Constructor(vo::Vo2ZozString* startsWithText, vo::Vo2ZozString* dataFieldName)
{
    startsWith = startsWithText;
    dataField = dataFieldName;
}

void IkConstraintReferenceAttribute_o::Constructor(vo::Vo2ZozString* startsWithText, vo::Vo2ZozString* dataFieldName)
{
    startsWith = startsWithText;
    dataField = dataFieldName;
}

void AtlasReferenceAttribute_o::Constructor()
{
}
} // namespace SkeletalAnimation
