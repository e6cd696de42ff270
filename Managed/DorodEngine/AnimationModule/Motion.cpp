/*
 * Gives the clips' base class a constructor without work of its own.
 */
#include "Managed/DorodEngine/AnimationModule/Motion.h"

namespace DorodEngine
{
void Motion_o::Constructor()
{
}
} // namespace DorodEngine
