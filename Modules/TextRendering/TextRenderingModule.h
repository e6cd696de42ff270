// The text-rendering module: the ITextRendering of the engine over the text
// mesh cache, which it prunes once per frame and flushes after a scene load,
// after a font texture rebuild and before the graphics device shuts down; it
// resets every dynamic font texture once the device is initialised. Main
// thread.
#pragma once

#include "Modules/TextRendering/ITextRendering.h"

class ModuleLifecycleCallbacks;

namespace TextRendering
{

class TextRenderingModule : public ITextRendering
{
public:
    TextMeshGenerator* GetGenerator(const uint16_t* text, int32_t length, Font* font,
                                    const TextMeshSettings& settings) override;
    Vector2f GetCursorPosition(const TextMeshGenerator& entry, const Rectf& rect, int32_t index) override;
    int32_t GetCursorIndexAtPosition(const TextMeshGenerator& entry, const Rectf& rect, const Vector2f& point) override;
    void Flush() override;
    int32_t GetFittingCharacterCount(Font& font, const uint16_t* text, int32_t length, int32_t size, int32_t style,
                                     float width) override;
};

// Module start-up and clean-up (the lifecycle's initialise, reserved and
// cleanup entries).
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();
void RegisterTextRenderingModule(ModuleLifecycleCallbacks& callbacks);

} // namespace TextRendering
