// Camera (ClassID 20, final): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class RenderLoop;

class Camera final : public Behaviour
{
    DOROD_DECLARE_OBJECT(Camera, Behaviour)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Camera(MemLabel label, ObjectCreationMode mode);
    ~Camera() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;

    // The camera's own render loop, made with it and freed with it.
    RenderLoop& GetRenderLoop() const { return *m_RenderLoop; }

private:
    RenderLoop* m_RenderLoop;
};
