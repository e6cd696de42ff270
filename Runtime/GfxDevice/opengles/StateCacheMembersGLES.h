// The state cache's operations, declared inside CallWrapperGLES (this file
// is included in the class body, and nowhere else) and defined in
// StateCacheGLES.cpp.
//
// The skip rule: with the cache on, a request equal to the mirror makes no
// GL call; otherwise the mirror is written first, then GL is called. With
// the cache off (until the first ResetState completes, and during every
// reset) every call reaches GL and the mirror is still written. An index
// outside its table (enable capability, buffer kind, slot, attribute, unit,
// vertex format, primitive) is logged as an error and changes nothing.

// Enable-table index (EnableCapabilityGLES).
void Enable(int capability);
void Disable(int capability);

// Compares the program only; the tessellation flag goes with it.
void UseProgram(uint32_t program, bool hasTessellation);

// Binds name to the target of kind (BufferTargetKindGLES), or to the
// capability record's fallback kind when buffers are not bound to their own
// targets; answers the GL target bound to.
uint32_t BindBuffer(uint32_t name, int kind);
// As BindBuffer with name 0, without comparing.
void ResetBufferBinding(int kind);
// The element-array binding; a real bind marks the device's bound state as
// changed.
void BindIndexBuffer(uint32_t name);
// glBindBufferBase on an indexed slot.
void BindUniformBuffer(int slot, uint32_t name);
void BindTransformFeedbackBuffer(int slot, uint32_t name);
void BindShaderStorageBuffer(int slot, uint32_t name);
void BindAtomicCounterBuffer(int slot, uint32_t name);

// Vertex arrays belong to the context that made them: an object of another
// context is sent to GL as 0xFFFFFFFF, never bound by accident.
ContextObjectGLES GenVertexArray();
void BindVertexArray(uint32_t name, uint64_t contextId);
bool IsVertexArray(uint32_t name, uint64_t contextId);

// format: VertexFormat (0..12); offset: the byte offset into buffer.
void EnableVertexAttribute(int index, uint32_t buffer, int format, int componentCount, uint32_t stride,
                           uint64_t offset);
void DisableVertexAttribute(int index);

void SetPatchVertices(int count);
// Compared by address and reference whatever the cache flag; null turns the
// stencil test off and sends nothing else.
void SetStencilState(const StencilStateGLES* state, int reference);
// Only with polygon modes (desktop levels).
void SetWireframe(bool on);
// 0 off, 1 front, 2 back; other values only update the mirror.
void SetCullMode(int mode);
// Bit i = GL_CLIP_DISTANCE0 + i; only with clip distances.
void SetClipDistances(uint32_t mask);

void ActiveTexture(int unit);
// Makes unit active, then binds name with target unless the unit's name is
// already name (whatever its target).
void BindTexture(int unit, uint32_t name, uint32_t target);
void BindTextureOnActiveUnit(uint32_t name, uint32_t target);
void BindSampler(int unit, uint32_t sampler);

// Draws: primitive is a PrimitiveTopology (0 triangles, 1 strip, 2 quads,
// 3 lines, 4 line strip, 5 points); GL_PATCHES while the current program has
// tessellation stages. Indices are 16-bit.
void DrawArrays(int primitive, int first, int count, int instances);
void DrawElements(int primitive, uint64_t byteOffset, int indexCount, int baseVertex, int instances);
void DrawArraysIndirect(int primitive, uint32_t buffer, uint64_t byteOffset);
void DrawElementsIndirect(int primitive, uint32_t buffer, uint64_t byteOffset);
void DrawTransformFeedback(int primitive, int vertexCount);
void Dispatch(uint32_t x, uint32_t y, uint32_t z);
void DispatchIndirect(uint32_t buffer, uint64_t byteOffset);

// mask: GL clear bits; nothing at all for 0. alphaOnly writes alpha alone.
void Clear(uint32_t mask, const float color[4], float depth, bool alphaOnly, int stencil);

int GetInteger(uint32_t parameter) const;

// Makes the mirror true for the context current on this thread, reaching
// GL with every call, then turns the cache on.
void ResetState(const ContextDefaultsGLES& context);
bool IsCacheEnabled() const { return m_CacheEnabled; }

// Framebuffers (which: 0 draw, 1 read) and renderbuffers.
ContextObjectGLES GenFramebuffer();
void BindFramebuffer(int which, const ContextObjectGLES& framebuffer);
ContextObjectGLES GetFramebufferBinding(int which) const;
// Rebinds a bound framebuffer to fallback first (fallback equal to the
// framebuffer means 0), then deletes it; framebuffer becomes
// kUnboundContextObjectGLES. Name 0 and an unbound pair do nothing.
void DeleteFramebuffer(ContextObjectGLES& framebuffer, const ContextObjectGLES& fallback);
// readChoice: 0 GL_NONE, 1 leave the read buffer, 2 GL_BACK, 3..10 colour
// attachments 0..7. blitMask: 0 colour, 1 depth, 2 stencil, 3 colour and
// depth. The bindings, the read buffer and sRGB writes are restored after.
void BlitFramebuffer(const ContextObjectGLES& source, int readChoice, const ContextObjectGLES& destination,
                     const ContextObjectGLES& intermediate, const RectInt& sourceRect, const RectInt& destinationRect,
                     int blitMask);
// Only with framebuffer blits: both rectangles {0, 0, width, height}.
void BlitFramebufferSimple(const ContextObjectGLES& source, int readChoice, const ContextObjectGLES& destination,
                           int width, int height, int blitMask);
void SetDrawBuffers(int count, const uint32_t* attachments);
FramebufferBitsGLES GetFramebufferBits() const;
// format: a graphics format; 0 (logged) when it has no renderbuffer form.
uint32_t CreateRenderbuffer(int samples, int format, int width, int height);
// 0 and 0xFFFFFFFF are ignored; the name becomes 0xFFFFFFFF.
void DeleteRenderbuffer(uint32_t& name);

// The device's record that BindIndexBuffer marks; null: none.
void SetDeviceBindings(DeviceBindingsGLES* bindings) { m_DeviceBindings = bindings; }

// Helpers of the operations above.
bool BindBufferEntry(int kind, uint32_t name);
uint32_t ContextObjectNameForGL(uint32_t name, uint64_t contextId) const;
uint32_t PrimitiveMode(int primitive) const;
