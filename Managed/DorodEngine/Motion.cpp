#include "Managed/DorodEngine/Motion.h"
