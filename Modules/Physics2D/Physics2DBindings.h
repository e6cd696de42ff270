// The natives behind the managed 2D physics API: the queries of Physics2D
// ("DorodEngine.Physics2D::..."), and the members of Rigidbody2D, Collider2D
// and its kinds, Joint2D, AnchoredJoint2D and HingeJoint2D. Each resolves
// its receiver first (NullReferenceException with an empty message for a
// null or destroyed wrapper, before anything happens) and calls one
// operation of the components; hits reach managed code with their collider
// as its managed object. Main thread.
#pragma once

// Registers every native above. Main thread, at start-up.
void RegisterInternalCalls_Physics2D();
