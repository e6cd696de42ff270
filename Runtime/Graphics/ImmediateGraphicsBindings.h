// The internal calls of the script drawing helpers: GL.Clear, the GL matrix
// operations, Graphics.SetRenderTarget and
// Graphics.DrawMeshNow and Graphics.DrawProceduralIndirect.
#pragma once

void RegisterInternalCalls_ImmediateGraphics();
