// Resource-file paths read from a serialized file (a StreamingInfo path, a
// StreamedResource source) are opened later by path. Like the external paths
// of a file, they may name only files inside the data folder, in mounted
// archives ("archive:") or in memory files ("mem:"), or paths the engine
// remapped itself.
#pragma once

#include "Runtime/Utilities/CoreString.h"

// True when path may be opened (an empty path is left as it is). Otherwise
// logs "The resource file '<path>' lies outside the data folder and is not
// opened.", empties path so that nothing opens it, and returns false. Any
// thread that reads objects.
bool RestrictResourcePathFromFile(core::string& path);
