// The call wrapper's buffer-object calls, declared inside CallWrapperGLES
// (this file is included in the class body, and nowhere else) and defined
// in BuffersGLES.cpp.
//
// Each binds the buffer through the binding mirror (BindBuffer, which may
// replace the target kind with the capability record's fallback kind) and
// calls GL on the target it answers. kind is a BufferTargetKindGLES of the
// plain kinds (0..5). Sizes and offsets that GL cannot take (above the
// signed pointer range) are logged and refused.

// glGenBuffers, bind, glBufferData; the new name (0 when GL gave none).
uint32_t CreateBufferObject(int kind, uint64_t size, const void* data, uint32_t glUsage);
// Names 0 and 0xFFFFFFFF are ignored. Every mirror entry that holds the
// name is bound to 0 first (array, element array, copy read and write with
// copy buffers, dispatch indirect with compute, draw indirect with indirect
// draws, every uniform, transform-feedback, shader-storage and
// atomic-counter slot), the vertex-attribute records that read the name are
// cleared (so that a later buffer with the same name is pointed at again),
// then glDeleteBuffers; the name becomes 0xFFFFFFFF.
void DeleteBufferObject(uint32_t& name);
void BufferData(uint32_t name, int kind, uint64_t size, const void* data, uint32_t glUsage);
void BufferSubData(uint32_t name, int kind, uint64_t offset, uint64_t size, const void* data);
void* MapBufferRange(uint32_t name, int kind, uint64_t offset, uint64_t length, uint32_t access);
void UnmapBuffer(uint32_t name, int kind);
void FlushMappedBufferRange(uint32_t name, int kind, uint64_t offset, uint64_t length);
// Destination on the copy-write kind, source on GL_COPY_READ_BUFFER.
void CopyBufferSubData(uint32_t source, uint32_t destination, uint64_t sourceOffset, uint64_t destinationOffset,
                       uint64_t size);
// Maps the range for writing with invalidation, zeroes it, unmaps.
void ClearBufferRange(uint32_t name, int kind, uint64_t offset, uint64_t length);
