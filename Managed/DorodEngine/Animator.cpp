#include "Managed/DorodEngine/Animator.h"

namespace DorodEngine
{
void Animator_o::Constructor() {}
} // namespace DorodEngine
