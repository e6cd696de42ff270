#include "Runtime/Mono/MonoManager.h"
