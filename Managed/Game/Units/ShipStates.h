// The six states of a ship and their ids.
#pragma once

#include "Managed/Game/Units/ShipDeadState.h"
#include "Managed/Game/Units/ShipDownedState.h"
#include "Managed/Game/Units/ShipEnterState.h"
#include "Managed/Game/Units/ShipEventIds.h"
#include "Managed/Game/Units/ShipPlayState.h"
#include "Managed/Game/Units/ShipStateIds.h"
#include "Managed/Game/Units/ShipSuspendedState.h"
#include "Managed/Game/Units/ShipWaitState.h"
