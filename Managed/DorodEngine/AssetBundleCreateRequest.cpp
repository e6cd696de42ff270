#include "Managed/DorodEngine/AssetBundleCreateRequest.h"
