// DorodEngine.UI.ILayoutGroup: a layout controller that drives its children.
#pragma once

#include "Managed/UI/Layout/ILayoutController.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(ILayoutGroup, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(ILayoutController_o));
} // namespace DorodEngine::UI
