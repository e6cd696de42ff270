// DorodEngine.UI.ILayoutSelfController: a layout controller that drives its
// own rect transform; it runs before the other controllers of its object.
#pragma once

#include "Managed/UI/Layout/ILayoutController.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(ILayoutSelfController, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(ILayoutController_o));
} // namespace DorodEngine::UI
