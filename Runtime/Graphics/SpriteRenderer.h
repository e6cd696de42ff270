// SpriteRenderer (ClassID 212, final): its registration and its place in the
// class tree, and the sprite it draws; the rest of its data and behaviour
// lives with its subsystem.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"

class Sprite;

class SpriteRenderer final : public Renderer
{
    DOROD_DECLARE_OBJECT(SpriteRenderer, Renderer)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    SpriteRenderer(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // The sprite drawn; a null reference draws nothing. Resolving it may
    // load it (PPtr::Resolve), so main thread.
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    void SetSprite(PPtr<Sprite> sprite) { m_Sprite = sprite; }

private:
    PPtr<Sprite> m_Sprite;
};
