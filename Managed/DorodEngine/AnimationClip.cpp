#include "Managed/DorodEngine/AnimationClip.h"
