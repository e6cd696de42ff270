/*
 * Keeps one configuration object and one list of plug-in records, both owned by runtime lifetime
 * statics, and answers keyword and mask queries from them. Reserving a keyword registers it in the
 * global keyword map and sets its bit in the object's set, which the keyword query intersects with
 * the caller's set. Records are added and dropped at the end of the list, and both public mask
 * queries share one scan of it. The statics can yield null, so the code that reads them tests the
 * pointer first and answers false.
 */
#include "Runtime/Shaders/ShaderCompilerPluginConfigure.h"

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

namespace
{
RuntimeLifetimeStatic<DorodShaderCompilerExtPluginConfigure> s_ShaderPluginConfigure(
    "", "ShaderCompilerExtPluginConfigure", kRuntimeLifetimeCreateAtInitialize, 0, kMemShader);

typedef dynamic_array<ShaderCompilerPluginRecord> ShaderCompilerPluginList;
RuntimeLifetimeStatic<ShaderCompilerPluginList> s_ShaderCompilerPlugins("", "ShaderCompilerExtPlugins",
                                                                        kRuntimeLifetimeCreateAtInitialize, 0,
                                                                        kMemShader);

// The set bits of a 64-bit word, counted in parallel over bit fields.
uint64_t ShaderPluginPopulationCount(uint64_t x)
{
    // Each 2-bit field becomes the count of its own bits: binary 11 gives 3 - 1 = 2.
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    // The product sums the eight byte counts into the top byte; the sum is at most 64, so it fits.
    return (x * 0x0101010101010101ull) >> 56;
}

bool AnyShaderPluginMask(uint32_t value, bool maskA)
{
    const ShaderCompilerPluginList* plugins = s_ShaderCompilerPlugins.Get();
    if (plugins == nullptr)
        return false;
    // A shift by 32 or more is undefined, so the value wraps: 35 tests bit 3.
    const uint32_t bit = 1u << (value & 31u);
    for (size_t i = 0; i < plugins->size(); ++i)
        if (((maskA ? (*plugins)[i].maskA : (*plugins)[i].maskB) & bit) != 0)
            return true;
    return false;
}
} // namespace

int DorodShaderCompilerExtPluginConfigure::ReserveShaderKeyword(const char* name)
{
    if (name == nullptr)
        return kInvalidShaderKeyword;
    const int index = ShaderKeywordMap::Create(name);
    reservedKeywords.Enable(index);
    return index;
}

DorodShaderCompilerExtPluginConfigure* GetShaderCompilerExtPluginConfigure()
{
    return s_ShaderPluginConfigure.Get();
}

bool AddShaderCompilerPlugin(const ShaderCompilerPluginRecord& record)
{
    ShaderCompilerPluginList* plugins = s_ShaderCompilerPlugins.Get();
    if (plugins == nullptr)
        return false;
    plugins->push_back(record);
    return true;
}

void TruncateShaderCompilerPlugins(uint32_t count)
{
    ShaderCompilerPluginList* plugins = s_ShaderCompilerPlugins.Get();
    // The size test makes this shrink only; growing this way would leave new records with unset
    // masks.
    if (plugins != nullptr && plugins->size() > count)
        plugins->resize_uninitialized(count);
}

bool HasPluginShaderKeywords(const ShaderKeywordSet& keywords)
{
    const DorodShaderCompilerExtPluginConfigure* configure = s_ShaderPluginConfigure.Get();
    if (configure == nullptr)
        return false;
    uint64_t count = 0;
    for (int i = 0; i < 4; ++i)
        count += ShaderPluginPopulationCount(keywords.words[i] & configure->reservedKeywords.words[i]);
    return count != 0;
}

bool AnyShaderPluginMaskA(uint32_t value)
{
    return AnyShaderPluginMask(value, true);
}

bool AnyShaderPluginMaskB(uint32_t value)
{
    return AnyShaderPluginMask(value, false);
}
