#include "Managed/Game/Gameplay/SaveRecord.h"
