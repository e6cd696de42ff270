#include "Managed/Game/Levels/LevelCatalogue.h"
