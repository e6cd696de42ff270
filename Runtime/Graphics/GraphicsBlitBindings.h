#pragma once

// The natives of the managed Graphics blits ("DorodEngine.Graphics::Blit",
// "DorodEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial",
// "DorodEngine.Graphics::Internal_BlitMultiTap").
void RegisterInternalCalls_GraphicsBlit();
