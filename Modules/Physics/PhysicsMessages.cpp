/*
 * Constructs the global identifiers that 3D physics sends its messages with, each tying a message
 * name to its delivery flags and, where it has one, the type of its parameter. The parameter type
 * works as a tag: code that receives the data compares its address before reading the payload.
 * They have external linkage, so other files reach these same objects through the header.
 */
#include "Modules/Physics/PhysicsMessages.h"

#include "Modules/Physics/Collider.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

namespace
{
// Parameter records that the type registry never registers: receivers tell
// these values apart by message, not by class.
// The managed hit object of a character controller.
TypeRecord s_ControllerColliderHitParameter;
}

// The three collision messages share the s_Collision tag. BuildScriptCollision tests for exactly
// that address, so with another tag here it would return null instead of a collision object.
MessageIdentifier kOnCollisionEnter("OnCollisionEnter", MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask, &NonObjectTypes::s_Collision);
MessageIdentifier kOnCollisionExit("OnCollisionExit", MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask, &NonObjectTypes::s_Collision);
MessageIdentifier kOnCollisionStay("OnCollisionStay", MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask, &NonObjectTypes::s_Collision);
MessageIdentifier kOnTriggerEnter("OnTriggerEnter", MessageIdentifier::kSendToScripts, TypeOf<Collider>());
MessageIdentifier kOnTriggerExit("OnTriggerExit", MessageIdentifier::kSendToScripts, TypeOf<Collider>());
MessageIdentifier kOnTriggerStay("OnTriggerStay", MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask, TypeOf<Collider>());
MessageIdentifier kOnDidVelocityChange("OnDidVelocityChange", MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kUseMessageMask, &NonObjectTypes::s_Vector3f);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", MessageIdentifier::kNoOptions);
// The float tag must match the payload: the joint's linear force as a single number.
MessageIdentifier kOnJointBreak("OnJointBreak", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Float);
MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit", MessageIdentifier::kSendToScripts, &s_ControllerColliderHitParameter);
