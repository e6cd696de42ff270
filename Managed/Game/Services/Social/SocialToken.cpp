#include "Managed/Game/Services/Social/SocialToken.h"
