// The interface through which the engine reaches text rendering. Its module
// object (TextRenderingModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>

namespace TextRendering
{

class Font;
class TextMeshGenerator;
struct TextMeshSettings;

class ITextRendering
{
public:
    ITextRendering() = default;
    virtual ~ITextRendering() {}
    ITextRendering(const ITextRendering&) = delete;
    ITextRendering& operator=(const ITextRendering&) = delete;

    // The cached layout of text with these settings (font null: the built-in
    // font); null when there is no font at all.
    virtual TextMeshGenerator* GetGenerator(const uint16_t* text, int32_t length, Font* font,
                                            const TextMeshSettings& settings) = 0;
    virtual Vector2f GetCursorPosition(const TextMeshGenerator& entry, const Rectf& rect, int32_t index) = 0;
    virtual int32_t GetCursorIndexAtPosition(const TextMeshGenerator& entry, const Rectf& rect,
                                             const Vector2f& point) = 0;
    // Destroys every cached layout.
    virtual void Flush() = 0;
    virtual int32_t GetFittingCharacterCount(Font& font, const uint16_t* text, int32_t length, int32_t size,
                                             int32_t style, float width) = 0;
};

} // namespace TextRendering
