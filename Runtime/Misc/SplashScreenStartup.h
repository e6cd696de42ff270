// The player's side of the engine splash screen: started by the shell right
// after the engine's graphics start when the player settings ask for it,
// with the engine logo from the built-in resources, and installed in the
// render step's slot. Main thread.
#pragma once

// When "m_ShowDorodSplashScreen" is set: installs the engine logo loader and
// the splash in the slot, then BeginSplashScreen. Answers whether it did.
bool StartEngineSplashScreenIfEnabled();
// Empties the slot and resets the splash (engine shutdown).
void StopEngineSplashScreen();

// What the shell asks each frame: whether input is processed
// (IsSplashScreenFinished; true when the splash is off).
bool PlayerSplashAllowsInput();

class AsyncOperation;
// What the shell asks each frame with the first scene's held load
// (UpdateSplashSceneActivation): true once the load is done and the shell
// lets go of it.
bool PlayerSplashUpdateSceneActivation(AsyncOperation& firstSceneLoad);
