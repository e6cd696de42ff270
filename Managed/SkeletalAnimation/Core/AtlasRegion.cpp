#include "Managed/SkeletalAnimation/Core/AtlasRegion.h"

// The region is a plain record: its fields are all it has.
