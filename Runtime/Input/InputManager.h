// InputManager (ClassID 13): its registration and its place in the class tree;
// its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class InputManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(InputManager, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    InputManager(MemLabel label, ObjectCreationMode mode);

    // The two quit flags: false until the application prepares its quit
    // (PreparePlayerQuit sets both), and never cleared afterwards. The
    // network manager's quit handling and the shell's frame function read
    // them. Main thread.
    bool GetQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }
    bool GetExitRequested() const { return m_ExitRequested; }
    void SetExitRequested(bool requested) { m_ExitRequested = requested; }

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

private:
    bool m_QuitRequested = false;
    bool m_ExitRequested = false;
};

// The input manager of the game-manager table (entry 1), or null while the
// table holds none. Main thread. Inline, so that the object model's quit
// preparation reaches it through the table without linking upward.
inline InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetGameManager(kInputManager));
}
