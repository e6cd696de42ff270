/*
 * Defines the animation message identifiers, each pairing a name with option flags and, for two of
 * them, the type of the data sent along.
 */
#include "Runtime/Animation/AnimationMessages.h"

#include "Runtime/BaseClasses/RegisterEngineClasses.h"

// The option flags are combined with bitwise or, and the last argument makes the data an int.
MessageIdentifier kOnAnimatorIK("OnAnimatorIK", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kUseMessageMask, &NonObjectTypes::s_Int);
MessageIdentifier kOnAnimatorMove("OnAnimatorMove", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kUseMessageMask);
// Takes none of the script flags used above and carries root motion data.
MessageIdentifier kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", MessageIdentifier::kNoOptions, &NonObjectTypes::s_RootMotionData);
MessageIdentifier kOnDidDeleteMotion("OnDidDeleteMotion", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyAnimatorController("OnDidModifyAnimatorController", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyAvatar("OnDidModifyAvatar", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyMotion("OnDidModifyMotion", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyOverrideClip("OnDidModifyOverrideClip", MessageIdentifier::kNoOptions);
