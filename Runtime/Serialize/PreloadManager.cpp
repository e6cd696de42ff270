#include "Runtime/Serialize/PreloadManager.h"

namespace
{
PreloadManager* s_PreloadManager = nullptr;
}

PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

void SetPreloadManager(PreloadManager* manager)
{
    s_PreloadManager = manager;
}
