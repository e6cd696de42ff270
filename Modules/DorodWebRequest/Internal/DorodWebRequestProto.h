// The state of a web request, kept in one template over its parts (the
// transport, the reference counter, the redirect, response and header
// helpers, the two handler bases and the operation scripts wait on) so that
// the request's steps and its users share one layout. DorodWebRequest adds
// the behaviour.
#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>

enum DorodWebRequestState : int32_t
{
    kWebRequestStateIdle = 1,
    kWebRequestStateSending = 2,
    kWebRequestStateDone = 3,
    kWebRequestStateError = 4,
    kWebRequestStateHttpError = 5
};

struct AtomicRefCounter
{
    std::atomic<int32_t> count{1};
    void Retain() { count.fetch_add(1, std::memory_order_seq_cst); }
    // True when this was the last reference.
    bool Release() { return count.fetch_sub(1, std::memory_order_seq_cst) == 1; }
};

template <class Transport, class RefCounter, class Redirect, class Response, class Download, class Upload,
          class Headers, class AsyncOp>
class DorodWebRequestProto
{
public:
    // One step of the chain; a null entry suspends it.
    typedef void (*StepFunction)(DorodWebRequestProto& request);

    DorodWebRequestProto() : m_Url(kMemWebRequest), m_CustomMethod(kMemWebRequest), m_Steps(kMemWebRequest) {}
    virtual ~DorodWebRequestProto() = default;
    DorodWebRequestProto(const DorodWebRequestProto&) = delete;
    DorodWebRequestProto& operator=(const DorodWebRequestProto&) = delete;

    virtual Transport* CreateTransport() = 0;

protected:
    RefCounter m_RefCount;
    Transport* m_Transport = nullptr;
    Redirect m_Redirect;
    Headers m_Headers;
    Response m_Responses;
    Download* m_DownloadHandler = nullptr;
    Upload* m_UploadHandler = nullptr;
    core::string m_Url;
    int32_t m_Method = 0;
    core::string m_CustomMethod;
    std::atomic<int32_t> m_Result{0};
    std::atomic<int32_t> m_State{kWebRequestStateIdle};
    bool m_Begun = false;
    dynamic_array<StepFunction> m_Steps;
    Mutex m_StepLock;
    mutable Mutex m_ResponseLock;
    void* m_ScriptingDomain = nullptr;
    AsyncOp* m_AsyncOperation = nullptr;
    uint64_t m_TimeoutMs = 0;
    // Covers the transport's creation, abort, clean-up and destruction, which
    // the main thread's Abort and the worker's steps may otherwise race on.
    Mutex m_TransportLock;
};

// The platform layers: they add nothing to the template.
template <class Transport>
class DorodWebRequestDefaultBase;
