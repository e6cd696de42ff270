// PlayerSettings (ClassID 129, game manager 0): the project's player
// settings. So far it keeps the active colour space, which
// GetActiveColorSpace answers from.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

#include <cstdint>

class PlayerSettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(PlayerSettings, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    PlayerSettings(MemLabel label, ObjectCreationMode mode);

    // Clamps the colour space into 0 (gamma) .. 1 (linear). Run after
    // loading. Main thread.
    void CheckConsistency() override;

    // 0 gamma, 1 linear.
    int GetActiveColorSpace() const { return m_ActiveColorSpace; }
    // Stores the value as given; CheckConsistency brings it into range.
    void SetActiveColorSpace(int colorSpace) { m_ActiveColorSpace = colorSpace; }

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

private:
    int32_t m_ActiveColorSpace;
};

// The player settings from the game-manager table, or null before the global
// game managers are loaded. Main thread.
PlayerSettings* GetPlayerSettingsPtr();
