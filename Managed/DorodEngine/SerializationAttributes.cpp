#include "Managed/DorodEngine/SerializationAttributes.h"
