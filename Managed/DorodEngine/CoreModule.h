// The core module assembly of the managed engine API,
// "DorodEngine.CoreModule.dll": its compiled-in classes.
#pragma once

namespace DorodEngine
{
constexpr const char* kCoreModuleAssembly = "DorodEngine.CoreModule.dll";

// Builds every class of the assembly and makes it findable by name in the
// assembly's image, so that the engine opens the assembly by its file name.
// Called by the player's start-up once the scripting runtime runs (and by
// tests). A second call changes nothing. Main thread.
void RegisterCoreModuleClasses();
} // namespace DorodEngine
