#include "Managed/Game/Menus/RootPrefabs.h"
