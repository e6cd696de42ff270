/*
 * Forwards the masking notice through interface slot 0 after a null check.
 */
#include "Managed/UI/Core/IMaskable.h"

namespace DorodEngine::UI
{
void IMaskable_RecalculateMasking(vo::Vo2ZozObject* maskable)
{
    vo::CallInterface<void()>(vo::NullCheck(maskable), IMaskable_o::vo_Class(), 0);
}
} // namespace DorodEngine::UI
