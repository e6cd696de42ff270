#include "Managed/Game/Save/LevelCount.h"
