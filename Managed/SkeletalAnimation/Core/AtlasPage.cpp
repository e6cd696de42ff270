#include "Managed/SkeletalAnimation/Core/AtlasPage.h"

// The page is a plain record: its fields are all it has.
