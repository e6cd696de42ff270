// The interface through which the engine reaches text rendering. Its module
// object (TextRenderingModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

namespace TextRendering
{

class ITextRendering
{
public:
    ITextRendering() = default;
    virtual ~ITextRendering() {}
    ITextRendering(const ITextRendering&) = delete;
    ITextRendering& operator=(const ITextRendering&) = delete;
};

} // namespace TextRendering
