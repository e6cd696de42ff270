// Every member of DataUtility is an internal call stated in its header.
#include "Managed/DorodEngine/DataUtility.h"
