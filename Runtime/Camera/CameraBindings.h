// Registration of the managed Camera class's natives.
#pragma once

// Registers every Camera native once. Main thread, at start-up.
void RegisterInternalCalls_Camera();
