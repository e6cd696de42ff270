// The interface through which the engine reaches realtime global illumination. Its module
// object (EnlightenRuntimeManager) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

class BaseRenderer;
struct ColorRGBAf;

class IEnlighten
{
public:
    IEnlighten() = default;
    virtual ~IEnlighten() {}
    IEnlighten(const IEnlighten&) = delete;
    IEnlighten& operator=(const IEnlighten&) = delete;

    // A renderer with a realtime lightmap has a new emission colour (an
    // animated "_EmissionColor"); the module brings its realtime lighting up
    // to date. Main thread.
    virtual void UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& emission)
    {
        (void)renderer;
        (void)emission;
    }
};
