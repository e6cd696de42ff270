// The native GL contexts the OpenGL ES device has worked in, each with what
// belongs to it alone: its framebuffer cache and its default vertex array.
// The first context ever added is the master context, the one the device was
// made in. The table answers the wrapper's reset (the current context's
// defaults) and the shell (the current context's framebuffer cache).
//
// GL thread only, like the device.
#pragma once

#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"

#include <cstdint>
#include <map>
#include <memory>

class CallWrapperGLES;

// The handle that means "the context current on this thread".
const uint64_t kCurrentThreadContextHandleGLES = 1;

struct ContextRecordGLES
{
    ContextRecordGLES(CallWrapperGLES& api, uint64_t handle);
    ~ContextRecordGLES();
    ContextRecordGLES(const ContextRecordGLES&) = delete;
    ContextRecordGLES& operator=(const ContextRecordGLES&) = delete;

    uint64_t handle;
    // 1 for the table's first context, 2 for the next one, ...: a name for
    // the context that is the same in every run, unlike its handle.
    uint32_t ordinal = 0;
    CallWrapperGLES& api;
    FramebufferCacheGLES framebuffers;
    // Made with glGenVertexArrays where vertex arrays exist; otherwise name
    // 0 with no context.
    ContextObjectGLES defaultVertexArray;
};

class ContextTableGLES
{
public:
    explicit ContextTableGLES(CallWrapperGLES& api) : m_Api(api) {}
    ContextTableGLES(const ContextTableGLES&) = delete;
    ContextTableGLES& operator=(const ContextTableGLES&) = delete;

    // Makes handle the current context (kCurrentThreadContextHandleGLES:
    // the thread's current one; with records already there, the master
    // record). A handle not seen before gets a record, the first one being
    // the master. Then the wrapper's cached state is reset for it.
    void MakeCurrent(uint64_t handle);

    // The current context's defaults for the wrapper's reset: its default
    // framebuffer and default vertex array (made again when the stored name
    // is no longer a vertex array).
    ContextDefaultsGLES GetCurrentDefaults();

    ContextRecordGLES* GetCurrent() const { return m_Current; }
    ContextRecordGLES* GetMaster() const { return m_Master; }
    uint64_t GetCurrentHandle() const { return m_CurrentHandle; }
    uint64_t GetMasterHandle() const { return m_MasterHandle; }
    // The current context's ordinal (ContextRecordGLES::ordinal); 0 before
    // the first MakeCurrent.
    uint32_t GetCurrentOrdinal() const { return m_Current != nullptr ? m_Current->ordinal : 0; }
    size_t GetContextCount() const { return m_Records.size(); }
    // The current context's framebuffer cache; null before the first
    // MakeCurrent.
    FramebufferCacheGLES* GetCurrentFramebufferCache() const
    {
        return m_Current != nullptr ? &m_Current->framebuffers : nullptr;
    }

    // Calls visit(record) for every context record, the current one too.
    template<class Visit>
    void ForEachRecord(Visit visit)
    {
        for (auto& entry : m_Records)
            visit(*entry.second);
    }
    // Destroys every record (their framebuffer caches and vertex arrays);
    // the table starts over, the next context becoming the master.
    void Clear();

private:
    CallWrapperGLES& m_Api;
    std::map<uint64_t, std::unique_ptr<ContextRecordGLES>> m_Records;
    uint64_t m_CurrentHandle = kNoContextIdGLES;
    ContextRecordGLES* m_Current = nullptr;
    uint64_t m_MasterHandle = kNoContextIdGLES;
    ContextRecordGLES* m_Master = nullptr;
    uint32_t m_RecordsMade = 0;
};
