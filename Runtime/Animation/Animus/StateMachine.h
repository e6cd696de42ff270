// The tests of a controller's state machine (animus::statemachine): whether a
// condition holds for the controller's parameter values, and whether a
// transition passes as its source state's normalized time moves from p to t
// (its exit time met, then every condition in order). The state machine's
// evaluation builds on them.
#pragma once

#include "Runtime/Animation/Animus/StateConstant.h"
#include "Runtime/Animation/Animus/ValueArray.h"

namespace animus
{
namespace statemachine
{
// Modes 1 and 2 test a bool or trigger true and false, 3 and 4 a float or
// int greater and less than the threshold, 6 and 7 an int (as a float)
// equal and not equal; every other mode, an unknown parameter or one of
// another type never holds.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& parameters,
                       const ValueArray& values);

// Whether the exit time e is met from p to t: for e at most 1 within the
// cycle of p or of t (p - P < e <= t - P, P p's whole part, or the same with
// t's whole part T when it differs), above 1 once (p < e <= t). passedBy is
// how far t went past the exit time.
bool IsExitTimeMet(float exitTime, float previous, float current, float& passedBy);

// Never without an exit time and without conditions; otherwise the exit
// time when it gates the transition, then the conditions in order.
// passedBy as IsExitTimeMet, 0 without an exit time.
bool EvaluateTransition(const TransitionConstant& transition, const ValueArrayConstant& parameters,
                        const ValueArray& values, float previous, float current, float& passedBy);
} // namespace statemachine
} // namespace animus
