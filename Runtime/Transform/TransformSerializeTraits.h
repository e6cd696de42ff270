// How the transfer kinds see the math types of a transform's stored pose: a
// "Quaternionf" of "x", "y", "z", "w" and a "Vector3f" of "x", "y", "z", each
// a "float". The definitions are the engine-wide ones.
#pragma once

#include "Runtime/Serialize/MathSerializeTraits.h"
