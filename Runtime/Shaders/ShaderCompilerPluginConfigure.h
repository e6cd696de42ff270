// The engine's side of shader-compiler-extension plug-ins: one configuration
// object through which they reserve shader keywords and set two masks, and
// the records of registered plug-ins with their two masks, which the shader
// variant lookup (mask B) and the GPU program set-up (mask A) consult.
// Nothing in this system registers such a plug-in, so without one every
// question answers false. The object and the list live from the runtime
// initialisation to its cleanup. Main thread.
#pragma once

#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>

class IDorodShaderCompilerExtPluginConfigure
{
public:
    virtual ~IDorodShaderCompilerExtPluginConfigure() {}
    // Registers the keyword (null: nothing, kInvalidShaderKeyword) and marks
    // its index reserved; answers the index.
    virtual int ReserveShaderKeyword(const char* name) = 0;
    virtual void OrFirstMask(uint32_t mask) = 0;
    virtual void OrSecondMask(uint32_t mask) = 0;
};

class DorodShaderCompilerExtPluginConfigure : public IDorodShaderCompilerExtPluginConfigure
{
public:
    int ReserveShaderKeyword(const char* name) override;
    void OrFirstMask(uint32_t mask) override { firstMask |= mask; }
    void OrSecondMask(uint32_t mask) override { secondMask |= mask; }

    ShaderKeywordSet reservedKeywords;
    uint32_t firstMask = 0;
    uint32_t secondMask = 0;
};

// The configuration object; null outside the runtime's lifetime.
DorodShaderCompilerExtPluginConfigure* GetShaderCompilerExtPluginConfigure();

struct ShaderCompilerPluginRecord
{
    uint32_t maskA;
    uint32_t maskB;
};
// Appends a record (false outside the runtime's lifetime); drops the records
// past the first count (tests put the list back).
bool AddShaderCompilerPlugin(const ShaderCompilerPluginRecord& record);
void TruncateShaderCompilerPlugins(uint32_t count);

// Whether the set shares a keyword with those the plug-ins reserved.
bool HasPluginShaderKeywords(const ShaderKeywordSet& keywords);
// Whether any record's mask A (B) has bit (value & 31) set; false without one.
bool AnyShaderPluginMaskA(uint32_t value);
bool AnyShaderPluginMaskB(uint32_t value);
