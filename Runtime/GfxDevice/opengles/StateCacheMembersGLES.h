// The state cache's operations, declared inside CallWrapperGLES (this file
// is included in the class body, and nowhere else) and defined in
// StateCacheGLES.cpp. Enable / Disable, UseProgram, the buffer, vertex-array,
// vertex-attribute, stencil, cull, wireframe, clip-distance, texture and
// sampler bindings, draws, clears, dispatches, framebuffers and
// renderbuffers, ResetState and the translations of render-state
// descriptions go here.
