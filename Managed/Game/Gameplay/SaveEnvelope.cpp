#include "Managed/Game/Gameplay/SaveEnvelope.h"
