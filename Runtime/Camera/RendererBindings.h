// Registration of the natives of the managed Renderer, RenderSettings,
// QualitySettings and Shader classes.
#pragma once

// Registers each native once. Main thread, at start-up.
void RegisterInternalCalls_Renderers();
