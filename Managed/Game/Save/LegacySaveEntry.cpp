#include "Managed/Game/Save/LegacySaveEntry.h"
