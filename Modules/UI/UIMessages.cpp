/*
 * Defines both canvas message identifiers, each built with the kSendToScripts flag.
 */
#include "Modules/UI/UIMessages.h"

MessageIdentifier kOnCanvasGroupChanged("OnCanvasGroupChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", MessageIdentifier::kSendToScripts);
