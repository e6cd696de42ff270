/*
 * Each function forwards one operation to an element through the runtime's interface call,
 * choosing the method by slot number. The numbers follow the METHOD order in the interface
 * declaration, Rebuild at 0 to IsDestroyed at 4, so the two must change together.
 */
#include "Managed/UI/Core/ICanvasElement.h"

namespace DorodEngine::UI
{
void ICanvasElement_Rebuild(ICanvasElement_o* element, CanvasUpdate stage)
{
    // The stage crosses as its int32 value in the managed enum struct.
    vo::CallInterface<void(CanvasUpdate_v)>(vo::NullCheck(element), ICanvasElement_o::vo_Class(), 0,
                                            CanvasUpdate_v{static_cast<int32_t>(stage)});
}

Transform_o* ICanvasElement_transform(ICanvasElement_o* element)
{
    return vo::CallInterface<Transform_o*()>(vo::NullCheck(element), ICanvasElement_o::vo_Class(), 1);
}

void ICanvasElement_LayoutComplete(ICanvasElement_o* element)
{
    vo::CallInterface<void()>(vo::NullCheck(element), ICanvasElement_o::vo_Class(), 2);
}

void ICanvasElement_GraphicUpdateComplete(ICanvasElement_o* element)
{
    vo::CallInterface<void()>(vo::NullCheck(element), ICanvasElement_o::vo_Class(), 3);
}

bool ICanvasElement_IsDestroyed(ICanvasElement_o* element)
{
    return vo::CallInterface<bool()>(vo::NullCheck(element), ICanvasElement_o::vo_Class(), 4);
}
} // namespace DorodEngine::UI
