#include "Managed/Game/Services/Social/ScoreEntry.h"
