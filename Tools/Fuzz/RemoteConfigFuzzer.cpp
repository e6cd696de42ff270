// Fuzzes the configuration document through the registry's dispatch to the
// "connect" reader and the remote-settings store. Whatever the text, the
// integer lists hold at most 20 values, none of them 0, the store holds no
// more values than the text has bytes, and scripts are told at most once.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/DorodConnect/RemoteConfig.h"

using namespace DorodEngine::Connect;

namespace
{
int s_Posts = 0;
void CountPost(BackgroundCallbackFunc*, void*)
{
    ++s_Posts;
}

bool ListHolds(const dynamic_array<int32_t>& list)
{
    if (list.empty() || list.size() > 20)
        return false;
    for (int32_t value : list)
    {
        if (value == 0)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    core::string text;
    text.assign(reinterpret_cast<const char*>(data), size);
    ConfigValue config;
    RemoteSettingsStore store(&CountPost);
    RemoteConfigRegistry* registry = RemoteConfigRegistry::Create();
    registry->GetOrCreate(core::string("connect")).Register(nullptr, &ReadConnectSection, &config);
    store.Register(registry);
    s_Posts = 0;
    registry->Dispatch(text);
    DOROD_FUZZ_CHECK(s_Posts <= 1);
    DOROD_FUZZ_CHECK(ListHolds(config.appRunningTimeoutInSec) && ListHolds(config.session.dispatchRetryInSec));
    DOROD_FUZZ_CHECK(store.GetValues().size() <= size);
    store.Unregister(registry);
    registry->Release();
    return 0;
}
