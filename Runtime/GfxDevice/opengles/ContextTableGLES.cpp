/*
 * Keeps a record of GL objects per context handle and switches the shared call wrapper between
 * them. MakeCurrent sets the wrapper's context, finds or creates the record, then resets the
 * wrapper's state to that record's defaults. The first record made becomes the master, which later
 * serves requests for the current-thread handle.
 */
#include "Runtime/GfxDevice/opengles/ContextTableGLES.h"

#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

namespace
{
bool ContextHasVertexArraysGLES(const CallWrapperGLES& api)
{
    return api.GetLevel() != kContextLevelES20 && api.gl.glGenVertexArrays != nullptr;
}
} // namespace

// The wrapper must already be set to this context, as MakeCurrent ensures, because the vertex
// array is created through it. Without vertex array support the name stays 0 and the destructor
// has nothing to delete.
ContextRecordGLES::ContextRecordGLES(CallWrapperGLES& wrapper, uint64_t contextHandle)
    : handle(contextHandle), api(wrapper), framebuffers(wrapper, contextHandle), defaultVertexArray{0, kNoContextIdGLES}
{
    // A generated name becomes a vertex array at its first bind; until then
    // glIsVertexArray denies it.
    if (ContextHasVertexArraysGLES(api))
    {
        defaultVertexArray = api.GenVertexArray();
        api.BindVertexArray(defaultVertexArray.name, defaultVertexArray.contextId);
    }
}

ContextRecordGLES::~ContextRecordGLES()
{
    // A vertex array lives in its own context: it is deleted only while that
    // context is current (another context's name would be another object).
    if (defaultVertexArray.name != 0 && defaultVertexArray.contextId == api.GetCurrentContextId() &&
        api.gl.glDeleteVertexArrays != nullptr)
    {
        // The delete below calls GL directly, so the wrapper's recorded binding is moved off this
        // array first; otherwise it would still hold a deleted name.
        if (api.m_State.vertexArray == defaultVertexArray)
            api.BindVertexArray(0, defaultVertexArray.contextId);
        api.gl.glDeleteVertexArrays(1, &defaultVertexArray.name);
    }
}

void ContextTableGLES::MakeCurrent(uint64_t handle)
{
    // Once a master exists, its record is used whichever context the thread has, while the wrapper
    // still gets the thread's real context id.
    if (handle == kCurrentThreadContextHandleGLES && m_Master != nullptr)
    {
        m_Current = m_Master;
        m_CurrentHandle = m_MasterHandle;
        m_Api.SetContext(GetCurrentContextIdGLES());
    }
    else
    {
        if (handle == kCurrentThreadContextHandleGLES)
            handle = GetCurrentContextIdGLES();
        m_Api.SetContext(handle);
        // A repeated handle skips the lookup; the null test covers the first call and the one
        // after Clear.
        if (handle != m_CurrentHandle || m_Current == nullptr)
        {
            auto it = m_Records.find(handle);
            if (it == m_Records.end())
            {
                it = m_Records.emplace(handle, std::make_unique<ContextRecordGLES>(m_Api, handle)).first;
                it->second->ordinal = ++m_RecordsMade;
                if (m_Master == nullptr)
                {
                    m_Master = it->second.get();
                    m_MasterHandle = handle;
                }
            }
            m_Current = it->second.get();
            m_CurrentHandle = handle;
        }
    }
    // Runs even when the record did not change.
    m_Api.ResetState(GetCurrentDefaults());
}

ContextDefaultsGLES ContextTableGLES::GetCurrentDefaults()
{
    if (m_Current == nullptr)
        return {{0, m_Api.GetCurrentContextId()}, {0, kNoContextIdGLES}};
    // Taken by reference, so a replacement array is stored in the record and not just returned.
    ContextObjectGLES& vertexArray = m_Current->defaultVertexArray;
    if (ContextHasVertexArraysGLES(m_Api) && vertexArray.contextId == m_Api.GetCurrentContextId() &&
        !m_Api.IsVertexArray(vertexArray.name, vertexArray.contextId))
    {
        vertexArray = m_Api.GenVertexArray();
        m_Api.BindVertexArray(vertexArray.name, vertexArray.contextId);
    }
    return {m_Current->framebuffers.GetDefaultFramebuffer(), vertexArray};
}

void ContextTableGLES::Clear()
{
    // The raw pointers refer to records owned by m_Records, so they are dropped before the records
    // are destroyed. The next record made becomes master again, with ordinal 1.
    m_Current = nullptr;
    m_Master = nullptr;
    m_CurrentHandle = kNoContextIdGLES;
    m_MasterHandle = kNoContextIdGLES;
    m_Records.clear();
    m_RecordsMade = 0;
}
