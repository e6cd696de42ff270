#include "Managed/Game/Services/Social/SocialResult.h"
