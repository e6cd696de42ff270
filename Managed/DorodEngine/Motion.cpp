#include "Managed/DorodEngine/Motion.h"

namespace DorodEngine
{
void Motion_o::Constructor()
{
}
} // namespace DorodEngine
