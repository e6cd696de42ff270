#include "Managed/Game/Levels/LevelController.h"
