#include "Runtime/Camera/CameraMessages.h"

MessageIdentifier kOnPostRender("OnPostRender", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
MessageIdentifier kOnPreCull("OnPreCull", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
MessageIdentifier kOnPreRender("OnPreRender", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kUseMessageMask);
MessageIdentifier kOnBecameInvisible("OnBecameInvisible", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnBecameVisible("OnBecameVisible", MessageIdentifier::kSendToScripts);
