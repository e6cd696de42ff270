#include "Runtime/Serialize/CacheWriterBase.h"

#include "Runtime/Utilities/Log.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    LogString("GetAddressOfMemory called on CacheWriterBase which does not support it", __FILE__, __LINE__,
              kLogModeError);
    return nullptr;
}
