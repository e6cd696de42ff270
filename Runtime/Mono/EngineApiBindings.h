// The script log's native (DorodEngine.Debug::Internal_Log).
#pragma once

void RegisterInternalCalls_EngineApi();
