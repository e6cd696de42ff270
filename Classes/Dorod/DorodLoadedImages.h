// The program and the images the dynamic loader has loaded into it.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <vector>

// The running program's path ("/proc/self/exe" resolved); empty when the
// system does not say. Any thread.
core::string DorodExecutablePath();

// The path of every loaded image in the loader's order, leaving out the
// program itself and images without a path. Any thread.
std::vector<core::string> DorodLoadedImagePaths();

// Whether any loaded image other than the program has "ARKit" in its path.
bool DorodIsARKitLoaded();
