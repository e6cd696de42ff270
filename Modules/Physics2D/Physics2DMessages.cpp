/*
 * Defines the message identifiers that 2D physics sends, each pairing a name with its options and
 * the type of the value it carries. Collision messages carry a contact record, trigger messages
 * the other collider and a joint break the joint itself. PhysicsManager2D sends those three groups
 * from DispatchContactMessages and BreakJoints.
 */
#include "Modules/Physics2D/Physics2DMessages.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

namespace
{
// Parameter records that the type registry never registers: receivers tell
// these values apart by message, not by class.
// The composite-collider component.
TypeRecord s_CompositeColliderParameter;
}

// The parameter type must match the one the sender stores in MessageData: CreateCollision2D
// returns null for a type other than s_Collision2D.
MessageIdentifier kOnCollisionEnter2D("OnCollisionEnter2D", MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask, &NonObjectTypes::s_Collision2D);
MessageIdentifier kOnCollisionExit2D("OnCollisionExit2D", MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask, &NonObjectTypes::s_Collision2D);
MessageIdentifier kOnCollisionStay2D("OnCollisionStay2D", MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask, &NonObjectTypes::s_Collision2D);
MessageIdentifier kOnTriggerEnter2D("OnTriggerEnter2D", MessageIdentifier::kSendToScripts, TypeOf<Collider2D>());
MessageIdentifier kOnTriggerExit2D("OnTriggerExit2D", MessageIdentifier::kSendToScripts, TypeOf<Collider2D>());
MessageIdentifier kOnTriggerStay2D("OnTriggerStay2D", MessageIdentifier::kSendToScripts, TypeOf<Collider2D>());
// Both messages share one parameter record, and neither is flagged for scripts.
MessageIdentifier kOnCompositeColliderAdded("OnCompositeColliderAdded", MessageIdentifier::kNoOptions, &s_CompositeColliderParameter);
MessageIdentifier kOnCompositeColliderRemoved("OnCompositeColliderRemoved", MessageIdentifier::kNoOptions, &s_CompositeColliderParameter);
MessageIdentifier kOnJointBreak2D("OnJointBreak2D", MessageIdentifier::kSendToScripts, TypeOf<Joint2D>());
MessageIdentifier kOnSetPolygon2D("OnSetPolygon2D", MessageIdentifier::kNoOptions, &NonObjectTypes::s_Polygon2D);
