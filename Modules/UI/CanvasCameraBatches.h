// The canvas emission sink that queues each emitted batch group as a canvas
// batch renderer for its camera; the runtime initialisation installs it
// when no other sink is set.
#pragma once

#include "Modules/UI/CanvasEmission.h"

namespace UI
{
void QueueCanvasBatchForCamera(const CanvasBatchEmission& emission);
} // namespace UI
