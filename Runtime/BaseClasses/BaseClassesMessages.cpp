/*
 * Constructs the object model's message identifiers during static initialization, before any has
 * its number.
 */
#include "Runtime/BaseClasses/BaseClassesMessages.h"

#include "Runtime/BaseClasses/Component.h"

MessageIdentifier kOnLayersChanged("OnLayersChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnCullSceneChanged("OnCullSceneChanged", MessageIdentifier::kNoOptions);
// The component messages also pass Component's type, which the two above leave out.
MessageIdentifier kOnDidAddComponent("OnDidAddComponent", MessageIdentifier::kNoOptions, TypeOf<Dorod::Component>());
MessageIdentifier kOnDidRemoveComponent("OnDidRemoveComponent", MessageIdentifier::kNoOptions, TypeOf<Dorod::Component>());
