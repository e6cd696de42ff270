/*
 * Defines the transform messages as global identifiers shared by senders and handlers.
 * OnTransformChanged stands apart: it goes by the message mask, so receivers can be known
 * beforehand, and carries an int of change flags, while the others go to scripts without a
 * declared data type.
 */
#include "Runtime/Transform/TransformMessages.h"

#include "Runtime/BaseClasses/RegisterEngineClasses.h"

MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTransformChanged("OnTransformChanged", MessageIdentifier::kUseMessageMask, &NonObjectTypes::s_Int);
MessageIdentifier kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTransformParentChanged("OnTransformParentChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTransformChildrenChanged("OnTransformChildrenChanged", MessageIdentifier::kSendToScripts);
