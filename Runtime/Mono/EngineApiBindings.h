// The natives of the small engine API that game scripts use most: a
// component's transform and its position and rotation, the script log, and
// loading a scene by build index.
#pragma once

void RegisterInternalCalls_EngineApi();
