#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"

#include <map>
#include <mutex>
#include <utility>

namespace
{
typedef std::pair<uint64_t, uint64_t> PluginInterfaceKey;

struct PluginInterfaceMap
{
    std::mutex mutex;
    std::map<PluginInterfaceKey, void*> interfaces;
};

PluginInterfaceMap& GetPluginInterfaceMap()
{
    static PluginInterfaceMap* s_Map = new PluginInterfaceMap();
    return *s_Map;
}

void* GetPluginInterfaceSplit(uint64_t high, uint64_t low)
{
    PluginInterfaceMap& map = GetPluginInterfaceMap();
    std::lock_guard<std::mutex> lock(map.mutex);
    auto found = map.interfaces.find(PluginInterfaceKey(high, low));
    return found != map.interfaces.end() ? found->second : nullptr;
}

void RegisterPluginInterfaceSplit(uint64_t high, uint64_t low, void* ptr)
{
    PluginInterfaceMap& map = GetPluginInterfaceMap();
    std::lock_guard<std::mutex> lock(map.mutex);
    if (ptr == nullptr)
        map.interfaces.erase(PluginInterfaceKey(high, low));
    else
        map.interfaces[PluginInterfaceKey(high, low)] = ptr;
}

void* GetPluginInterface(PluginInterfaceGUID guid)
{
    return GetPluginInterfaceSplit(guid.high, guid.low);
}

void RegisterPluginInterface(PluginInterfaceGUID guid, void* ptr)
{
    RegisterPluginInterfaceSplit(guid.high, guid.low, ptr);
}
} // namespace

PluginInterfaceRegistry* GetPluginInterfaceRegistry()
{
    static PluginInterfaceRegistry s_Registry = {&GetPluginInterface, &RegisterPluginInterface,
                                                 &GetPluginInterfaceSplit, &RegisterPluginInterfaceSplit};
    return &s_Registry;
}
