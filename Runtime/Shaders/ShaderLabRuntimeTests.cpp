/*
 * Checks start-up and clean-up, the maximum LOD flag and the error lists, partly through the alias
 * names, which forward to the same functions. The state is global to the process, so the LOD test
 * resets the flag before it starts, and the list test takes out what it recorded.
 */
#include "Runtime/Shaders/ShaderLabRuntime.h"

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ShaderLabRuntime, StartUpFillsTheRegistriesAndCleanUpEmptiesThem)
{
    InitializeShaderModule();
    EXPECT_TRUE(IsShaderLabInitialized());
    EXPECT_EQ(GetShaderTagID("LightMode"), 1);
    // The built-in keyword keeps its fixed index 7, and asking for it adds nothing to the 32
    // counted next.
    EXPECT_EQ(ShaderKeywordMap::Create("SHADOWS_CUBE"), 7);
    EXPECT_EQ(ShaderKeywordMap::GetCount(), 32);
    EXPECT_TRUE(GetRenderPipelineName().empty());
    CleanupShaderModule();
    EXPECT_FALSE(IsShaderLabInitialized());
    EXPECT_EQ(ShaderKeywordMap::GetCount(), 0);
    EXPECT_EQ(gShaderTagLightMode, 0);
    // ID 1 was LightMode before the clean-up and no longer resolves.
    EXPECT_EQ(GetShaderTagName(1), "<unknown tag>");
}

TEST(ShaderLabRuntime, MaximumLODIsSetOnceUntilTheFlagIsReset)
{
    ResetGlobalMaximumLODFlag();
    InitializeGlobalMaximumLOD();
    EXPECT_EQ(GetGlobalMaximumLOD(), std::numeric_limits<int32_t>::max());
    SetGlobalMaximumLOD(300);
    InitializeGlobalMaximumLOD();
    EXPECT_EQ(GetGlobalMaximumLOD(), 300);
    ResetGlobalMaximumLODFlag();
    EXPECT_EQ(GetGlobalMaximumLOD(), 300);
    InitializeGlobalMaximumLOD();
    EXPECT_EQ(GetGlobalMaximumLOD(), std::numeric_limits<int32_t>::max());
}

TEST(ShaderLabRuntime, ErrorListsKeepEveryRecord)
{
    RecordShaderUsingErrorShader(5);
    ShaderErrorQueue::QueueResetToDefault(5);
    ShaderErrorQueue::QueueSubShaderRecheck(9);
    ShaderErrorQueue::QueueSubShaderRecheck(static_cast<const Shader*>(nullptr));
    // The direct call and the queue alias fill one list, and the repeated 5 is kept.
    EXPECT_EQ(GetShadersUsingErrorShader(), (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(GetShadersWithRemovedVariants(), (std::vector<int32_t>{9, 0}));
    std::vector<int32_t> errors, removed;
    TakeShaderErrorLists(errors, removed);
    EXPECT_EQ(errors, (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(removed, (std::vector<int32_t>{9, 0}));
    EXPECT_TRUE(GetShadersUsingErrorShader().empty());
    EXPECT_TRUE(GetShadersWithRemovedVariants().empty());
}
