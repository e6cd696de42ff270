/*
 * Puts the text mesh cache behind the engine's text-rendering interface and ties its lifetime to
 * engine events. Initialisation creates the module, publishes it and installs the hooks that prune
 * or flush the cache; clean-up takes the same hooks out, withdraws and deletes the module, and
 * empties the cache. The static pointer tells whether the module is up, which makes a repeated
 * start or clean-up harmless.
 */
#include "Modules/TextRendering/TextRenderingModule.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

namespace TextRendering
{

namespace
{

TextRenderingModule* s_TextRenderingModule = nullptr;

void TextRenderingPruneCache()
{
    TextMeshGenerator::PruneCache();
}

void TextRenderingFlushCache()
{
    TextMeshGenerator::Flush();
}

// Does nothing; it fills the lifecycle's reserved entry.
void TextRenderingReservedCallback()
{
}

} // namespace

TextMeshGenerator* TextRenderingModule::GetGenerator(const uint16_t* text, int32_t length, Font* font,
                                                     const TextMeshSettings& settings)
{
    return TextMeshGenerator::Get(text, length, font, settings);
}

Vector2f TextRenderingModule::GetCursorPosition(const TextMeshGenerator& entry, const Rectf& rect, int32_t index)
{
    return entry.GetCursorPosition(rect, index);
}

int32_t TextRenderingModule::GetCursorIndexAtPosition(const TextMeshGenerator& entry, const Rectf& rect,
                                                      const Vector2f& point)
{
    return entry.GetCursorIndexAtPosition(rect, point);
}

void TextRenderingModule::Flush()
{
    TextMeshGenerator::Flush();
}

int32_t TextRenderingModule::GetFittingCharacterCount(Font& font, const uint16_t* text, int32_t length, int32_t size,
                                                      int32_t style, float width)
{
    return font.GetFittingCharacterCount(text, length, size, style, width);
}

void InitializeTextRenderingModule()
{
    // A second start would otherwise leak the first module and register the flush and rebuild
    // callbacks twice.
    if (s_TextRenderingModule != nullptr)
        return;
    s_TextRenderingModule = new TextRenderingModule();
    SetTextRenderingModule(s_TextRenderingModule);
    GetPlayerLoopCallbacks().textCacheCleanup = &TextRenderingPruneCache;
    GlobalCallbacks::Get().afterSingleSceneLoaded.Register(&TextRenderingFlushCache);
    GetAfterGfxDeviceInitializationCallbacks().Register(&RebuildAllDynamicFontTextures);
    GetBeforeGfxDeviceShutdownCallbacks().Register(&TextRenderingFlushCache);
    SetFontTextureRebuiltFunction(&TextRenderingFlushCache);
}

void CleanupTextRenderingModule()
{
    if (s_TextRenderingModule == nullptr)
        return;
    // The slot holds one function, so it is cleared only while it is still the one set here;
    // another owner's function stays.
    if (GetPlayerLoopCallbacks().textCacheCleanup == &TextRenderingPruneCache)
        GetPlayerLoopCallbacks().textCacheCleanup = nullptr;
    GlobalCallbacks::Get().afterSingleSceneLoaded.Unregister(&TextRenderingFlushCache);
    GetAfterGfxDeviceInitializationCallbacks().Unregister(&RebuildAllDynamicFontTextures);
    GetBeforeGfxDeviceShutdownCallbacks().Unregister(&TextRenderingFlushCache);
    SetFontTextureRebuiltFunction(nullptr);
    // The interface pointer is withdrawn before the delete, so nobody can fetch a module that no
    // longer exists.
    SetTextRenderingModule(nullptr);
    delete s_TextRenderingModule;
    s_TextRenderingModule = nullptr;
    // Flushing comes after the hooks are out and needs no module, since the cache is static.
    TextMeshGenerator::Flush();
}

void RegisterTextRenderingModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(InitializeTextRenderingModule);
    callbacks.reserved.Register(TextRenderingReservedCallback);
    callbacks.cleanup.Register(CleanupTextRenderingModule);
}

} // namespace TextRendering
