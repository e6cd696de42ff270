// The internal calls of the script drawing helpers: GL.Clear, the GL matrix
// operations and Graphics.SetRenderTarget.
#pragma once

void RegisterInternalCalls_ImmediateGraphics();
