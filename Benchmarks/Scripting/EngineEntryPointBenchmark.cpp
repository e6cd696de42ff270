// The engine's managed entry points against the same steps written in C++:
// - a mouse-event dispatch over four cameras that hit nothing, against a
//   plain loop over the same internal calls, with the managed bytes per frame
//   after the first (0: the camera buffer is reused), and against that loop
//   with the tests every dispatch must make as well;
// - the player connection's message entry with a 256-byte message for two
//   subscribers, against invoking their two events with a prepared record,
//   and against the steps each delivery needs written plainly (the copy into
//   a new array, the connection read, the type parsed, the subscriptions
//   walked, a new record, the two invokes).

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GUILayer.h"
#include "Managed/DorodEngine/PlayerConnection.h"
#include "Managed/DorodEngine/SendMouseEvents.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace DorodEngine;

namespace
{
const int64_t kFramesPerRound = 64;
const int kEntryCameraCount = 4;
int g_EntryNative;
Camera_o* g_EntryCameras[kEntryCameraCount];

// The engine side: four cameras covering the screen, no GUI layer, nothing
// under any ray.
int32_t EntryCameraCount() { return kEntryCameraCount; }
int32_t EntryFillCameras(vo::Vo2ZozArray* array)
{
    for (int i = 0; i < kEntryCameraCount; ++i)
        static_cast<CameraArray*>(array)->Data()[i] = g_EntryCameras[i];
    return kEntryCameraCount;
}
int32_t EntryInt(Camera_o*) { return 1; }
int32_t EntryMask(Camera_o*) { return -1; }
Object_o* EntryNoObject(Camera_o*) { return nullptr; }
float EntryNear(Camera_o*) { return 0.3f; }
float EntryFar(Camera_o*) { return 1000.0f; }
void EntryPixelRect(Camera_o*, Rect_v* rect)
{
    rect->m_XMin = 0;
    rect->m_YMin = 0;
    rect->m_Width = 640;
    rect->m_Height = 480;
}
void EntryRay(Camera_o*, Vector3_v* position, Ray_v* ray)
{
    ray->m_Origin = *position;
    ray->m_Direction.x = 0;
    ray->m_Direction.y = 0;
    ray->m_Direction.z = 1;
}
GameObject_o* EntryRaycast(Camera_o*, Ray_v*, float, int32_t) { return nullptr; }
void EntryMousePosition(Vector3_v* position)
{
    position->x = 100;
    position->y = 100;
    position->z = 0;
}
int32_t EntryButton(int32_t) { return 0; }
int32_t EntryRelative(int32_t, int32_t, int32_t* rx, int32_t* ry)
{
    *rx = 0;
    *ry = 0;
    return 0;
}
vo::Vo2ZozObject* EntryFastPath(vo::Vo2ZozObject*, vo::Vo2ZozObject*, void* slotEnd)
{
    static_cast<void**>(slotEnd)[-1] = nullptr;
    return nullptr;
}

template <class F> F EntryNativeOf(const char* name)
{
    return reinterpret_cast<F>(vo::ResolveInternalCall(name));
}

// The dispatch's steps for four cameras that hit nothing, over the same
// natives, without the managed layer.
struct PlainMouseLoop
{
    int32_t (*count)() = EntryNativeOf<int32_t (*)()>("DorodEngine.Camera::get_allCamerasCount()");
    int32_t (*fill)(vo::Vo2ZozArray*) = EntryNativeOf<int32_t (*)(vo::Vo2ZozArray*)>("DorodEngine.Camera::GetAllCameras(DorodEngine.Camera[])");
    Object_o* (*texture)(Camera_o*) = EntryNativeOf<Object_o* (*)(Camera_o*)>("DorodEngine.Camera::get_targetTexture()");
    int32_t (*display)(Camera_o*) = EntryNativeOf<int32_t (*)(Camera_o*)>("DorodEngine.Camera::get_targetDisplay()");
    int32_t (*relative)(int32_t, int32_t, int32_t*, int32_t*) = EntryNativeOf<int32_t (*)(int32_t, int32_t, int32_t*, int32_t*)>(
        "DorodEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)");
    void (*rect)(Camera_o*, Rect_v*) = EntryNativeOf<void (*)(Camera_o*, Rect_v*)>("DorodEngine.Camera::INTERNAL_get_pixelRect(DorodEngine.Rect&)");
    vo::Vo2ZozObject* (*fastPath)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, void*) =
        EntryNativeOf<vo::Vo2ZozObject* (*)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, void*)>(
            "DorodEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)");
    int32_t (*eventMask)(Camera_o*) = EntryNativeOf<int32_t (*)(Camera_o*)>("DorodEngine.Camera::get_eventMask()");
    int32_t (*cullingMask)(Camera_o*) = EntryNativeOf<int32_t (*)(Camera_o*)>("DorodEngine.Camera::get_cullingMask()");
    int32_t (*clearFlags)(Camera_o*) = EntryNativeOf<int32_t (*)(Camera_o*)>("DorodEngine.Camera::get_clearFlags()");
    float (*nearPlane)(Camera_o*) = EntryNativeOf<float (*)(Camera_o*)>("DorodEngine.Camera::get_nearClipPlane()");
    float (*farPlane)(Camera_o*) = EntryNativeOf<float (*)(Camera_o*)>("DorodEngine.Camera::get_farClipPlane()");
    void (*ray)(Camera_o*, Vector3_v*, Ray_v*) = EntryNativeOf<void (*)(Camera_o*, Vector3_v*, Ray_v*)>(
        "DorodEngine.Camera::INTERNAL_CALL_ScreenPointToRay(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Ray&)");
    GameObject_o* (*raycast)(Camera_o*, Ray_v*, float, int32_t) = EntryNativeOf<GameObject_o* (*)(Camera_o*, Ray_v*, float, int32_t)>(
        "DorodEngine.Camera::INTERNAL_CALL_RaycastTry(DorodEngine.Camera,DorodEngine.Ray&,System.Single,System.Int32)");
    GameObject_o* (*raycast2D)(Camera_o*, Ray_v*, float, int32_t) = EntryNativeOf<GameObject_o* (*)(Camera_o*, Ray_v*, float, int32_t)>(
        "DorodEngine.Camera::INTERNAL_CALL_RaycastTry2D(DorodEngine.Camera,DorodEngine.Ray&,System.Single,System.Int32)");
    void (*mouse)(Vector3_v*) = EntryNativeOf<void (*)(Vector3_v*)>("DorodEngine.Input::INTERNAL_get_mousePosition(DorodEngine.Vector3&)");
    int32_t (*held)(int32_t) = EntryNativeOf<int32_t (*)(int32_t)>("DorodEngine.Input::GetMouseButton(System.Int32)");
    int32_t (*down)(int32_t) = EntryNativeOf<int32_t (*)(int32_t)>("DorodEngine.Input::GetMouseButtonDown(System.Int32)");
    CameraArray* buffer = nullptr;
    vo::Vo2ZozReflectionType* layerType = vo::ClassGetSystemType(GUILayer_o::vo_Class());
    GameObject_o* hits[3] = {};

    // With required set, also the tests each dispatch must make beyond the
    // natives: the used-mouse flag, the target texture's and the GUI layer's
    // liveness, the position converted with saturation, the relative position
    // tested against zero, the ray's length by the Approximately rule, each
    // hit kept with its camera (emptied for a camera that clears), and each
    // index's hit tested against the pressed and the last hit.
    template <bool required> [[gnu::noinline]] void Frame()
    {
        Vector3_v position;
        mouse(&position);
        if (buffer == nullptr || int64_t(buffer->maxLength) != count())
            buffer = CameraArray::New(count());
        fill(buffer);
        for (GameObject_o*& hit : hits)
            hit = nullptr;
        if constexpr (required)
            for (Camera_o*& camera : hitCameras)
                camera = nullptr;
        // With required set, the frame's used-mouse flag is tested (and
        // cleared at the end).
        const uintptr_t cameraCount = required && mouseUsed ? 0 : buffer->maxLength;
        for (uintptr_t i = 0; i < cameraCount; ++i)
        {
            Camera_o* camera = buffer->Data()[i];
            if (camera == nullptr || camera->m_CachedPtr == nullptr)
                continue;
            if constexpr (required)
            {
                Object_o* target = texture(camera);
                if (target != nullptr && target->m_CachedPtr != nullptr)
                    continue;
            }
            else if (texture(camera) != nullptr)
                continue;
            [[maybe_unused]] const int32_t targetDisplay = display(camera);
            int32_t rx = 0;
            int32_t ry = 0;
            if constexpr (required)
            {
                const int32_t index = relative(vo::ConvertToInt32(position.x), vo::ConvertToInt32(position.y), &rx, &ry);
                if (float(rx) != 0.0f || float(ry) != 0.0f || float(index) != 0.0f)
                {
                    if (index != targetDisplay)
                        continue;
                }
            }
            else
                relative(int32_t(position.x), int32_t(position.y), &rx, &ry);
            Rect_v r;
            rect(camera, &r);
            if (!(position.x >= r.m_XMin && position.x < r.m_XMin + r.m_Width && position.y >= r.m_YMin &&
                  position.y < r.m_YMin + r.m_Height))
                continue;
            ComponentFastPathRecord record{nullptr, nullptr};
            fastPath(camera, layerType, &record.placeholder);
            if constexpr (required)
            {
                // The layer's liveness (none here: the hit test is never reached).
                auto* layer = static_cast<Object_o*>(record.result);
                const bool layerAlive = layer != nullptr && layer->m_CachedPtr != nullptr;
                benchmark::DoNotOptimize(layerAlive);
            }
            if (eventMask(camera) == 0)
                continue;
            Ray_v cameraRay;
            ray(camera, &position, &cameraRay);
            const float dz = cameraRay.m_Direction.z;
            bool parallel = dz == 0.0f;
            // Approximately(0, dz), with the smallest normal float as epsilon.
            if constexpr (required)
                parallel = std::fabs(dz) < std::max(0.000001f * std::fabs(dz), 1.17549435e-38f * 8.0f);
            const float length = parallel ? std::numeric_limits<float>::infinity()
                                          : std::fabs((farPlane(camera) - nearPlane(camera)) / dz);
            if constexpr (!required)
            {
                if ((hits[1] = raycast(camera, &cameraRay, length, cullingMask(camera) & eventMask(camera))) == nullptr)
                    clearFlags(camera);
                if ((hits[2] = raycast2D(camera, &cameraRay, length, cullingMask(camera) & eventMask(camera))) == nullptr)
                    clearFlags(camera);
                continue;
            }
            for (int slot = 1; slot < 3; ++slot)
            {
                GameObject_o* hit = (slot == 1 ? raycast : raycast2D)(camera, &cameraRay, length,
                                                                       cullingMask(camera) & eventMask(camera));
                if (hit != nullptr && hit->m_CachedPtr != nullptr)
                {
                    hits[slot] = hit;
                    hitCameras[slot] = camera;
                }
                else
                {
                    const int32_t flags = clearFlags(camera);
                    if (flags == 1 || flags == 2)
                    {
                        hits[slot] = nullptr;
                        hitCameras[slot] = nullptr;
                    }
                }
            }
        }
        for (int i = 0; i < 3; ++i)
        {
            if constexpr (!required)
            {
                benchmark::DoNotOptimize(down(0));
                benchmark::DoNotOptimize(held(0));
            }
            else
            {
                const bool down0 = down(0) != 0;
                const bool held0 = held(0) != 0;
                benchmark::DoNotOptimize(down0);
                benchmark::DoNotOptimize(held0);
                auto alive = [](Object_o* o) { return o != nullptr && o->m_CachedPtr != nullptr; };
                const bool hitSet = alive(hits[i]) && alive(hitCameras[i]);
                const bool pressedSet = alive(pressed[i]) && alive(pressedCameras[i]);
                const bool sameAsLast = (alive(hits[i]) ? hits[i] == last[i] : !alive(last[i])) &&
                                        (alive(hitCameras[i]) ? hitCameras[i] == lastCameras[i] : !alive(lastCameras[i]));
                benchmark::DoNotOptimize(hitSet);
                benchmark::DoNotOptimize(pressedSet);
                benchmark::DoNotOptimize(sameAsLast);
                last[i] = hits[i];
                lastCameras[i] = hitCameras[i];
            }
        }
        if constexpr (required)
            mouseUsed = false;
    }
    bool mouseUsed = false;
    Camera_o* hitCameras[3] = {};
    GameObject_o* pressed[3] = {};
    Camera_o* pressedCameras[3] = {};
    GameObject_o* last[3] = {};
    Camera_o* lastCameras[3] = {};
};

void RegisterEntryNatives()
{
    const std::pair<const char*, void*> natives[] = {
        {"DorodEngine.Camera::get_allCamerasCount", reinterpret_cast<void*>(&EntryCameraCount)},
        {"DorodEngine.Camera::GetAllCameras", reinterpret_cast<void*>(&EntryFillCameras)},
        {"DorodEngine.Camera::get_targetTexture", reinterpret_cast<void*>(&EntryNoObject)},
        {"DorodEngine.Camera::get_targetDisplay", reinterpret_cast<void*>(&EntryInt)},
        {"DorodEngine.Camera::get_clearFlags", reinterpret_cast<void*>(&EntryInt)},
        {"DorodEngine.Camera::get_eventMask", reinterpret_cast<void*>(&EntryMask)},
        {"DorodEngine.Camera::get_cullingMask", reinterpret_cast<void*>(&EntryMask)},
        {"DorodEngine.Camera::get_nearClipPlane", reinterpret_cast<void*>(&EntryNear)},
        {"DorodEngine.Camera::get_farClipPlane", reinterpret_cast<void*>(&EntryFar)},
        {"DorodEngine.Camera::INTERNAL_get_pixelRect", reinterpret_cast<void*>(&EntryPixelRect)},
        {"DorodEngine.Camera::INTERNAL_CALL_ScreenPointToRay", reinterpret_cast<void*>(&EntryRay)},
        {"DorodEngine.Camera::INTERNAL_CALL_RaycastTry", reinterpret_cast<void*>(&EntryRaycast)},
        {"DorodEngine.Camera::INTERNAL_CALL_RaycastTry2D", reinterpret_cast<void*>(&EntryRaycast)},
        {"DorodEngine.Input::INTERNAL_get_mousePosition", reinterpret_cast<void*>(&EntryMousePosition)},
        {"DorodEngine.Input::GetMouseButton", reinterpret_cast<void*>(&EntryButton)},
        {"DorodEngine.Input::GetMouseButtonDown", reinterpret_cast<void*>(&EntryButton)},
        {"DorodEngine.Display::RelativeMouseAtImpl", reinterpret_cast<void*>(&EntryRelative)},
        {"DorodEngine.Component::GetComponentFastPath", reinterpret_cast<void*>(&EntryFastPath)},
    };
    for (const auto& native : natives)
        vo::RegisterInternalCall(native.first, native.second);
}

template <bool required> void SendMouseEventsAgainstPlainLoop(benchmark::State& state)
{
    uint32_t handles[kEntryCameraCount];
    for (int i = 0; i < kEntryCameraCount; ++i)
    {
        g_EntryCameras[i] = static_cast<Camera_o*>(vo::ObjectNewChecked(Camera_o::vo_Class()));
        g_EntryCameras[i]->m_CachedPtr = &g_EntryNative;
        handles[i] = vo::GCHandleNew(g_EntryCameras[i], vo::kGCHandleKindStrong);
    }
    PlainMouseLoop plain;
    uint32_t bufferHandle = 0;
    SendMouseEvents_o::DoSendMouseEvents(1);
    plain.Frame<false>();
    bufferHandle = vo::GCHandleNew(plain.buffer, vo::kGCHandleKindStrong);

    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    for (int64_t i = 0; i < kFramesPerRound; ++i)
        SendMouseEvents_o::DoSendMouseEvents(1);
    const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();

    BenchmarkRatio::Run(
        state, kFramesPerRound,
        [] {
            for (int64_t i = 0; i < kFramesPerRound; ++i)
                SendMouseEvents_o::DoSendMouseEvents(1);
        },
        [&] {
            for (int64_t i = 0; i < kFramesPerRound; ++i)
                plain.Frame<required>();
        });
    state.counters["managed_bytes_per_frame"] =
        static_cast<double>(after.bytes - before.bytes) / static_cast<double>(kFramesPerRound);
    vo::GCHandleFree(bufferHandle);
    for (uint32_t h : handles)
        vo::GCHandleFree(h);
}
void BM_SendMouseEventsFourCamerasNothingHitVsPlainLoop(benchmark::State& state)
{
    SendMouseEventsAgainstPlainLoop<false>(state);
}
BENCHMARK(BM_SendMouseEventsFourCamerasNothingHitVsPlainLoop);

// The same against the loop with the tests each dispatch must make.
void BM_SendMouseEventsFourCamerasNothingHitVsRequiredSteps(benchmark::State& state)
{
    SendMouseEventsAgainstPlainLoop<true>(state);
}
BENCHMARK(BM_SendMouseEventsFourCamerasNothingHitVsRequiredSteps);

// Listeners of the player connection's messages.
#define ENTRYLISTENER_FIELDS(FIELD, STATIC)                                                                       \
    FIELD(int64_t, m_Bytes, vo::kFieldPublic)                                                                     \
    FIELD(int64_t, m_Calls, vo::kFieldPublic)
struct EntryListener_o : vo::Vo2ZozObject
{
    VO_FIELDS(ENTRYLISTENER_FIELDS)
    VO_CLASS();
};
void EntryListener_OnMessage(EntryListener_o* self, MessageEventData_o* data)
{
    self->m_Bytes += data->data != nullptr ? int64_t(data->data->maxLength) : 0;
    ++self->m_Calls;
}
#define ENTRYLISTENER_METHODS(METHOD) METHOD(OnMessage, EntryListener_OnMessage, vo::kMethodPublic)
VO_DEFINE_CLASS(EntryListener_o, vo::NoStatics, "EntryPointBenchmark.dll", "", "EntryListener", vo::ObjectParent,
                vo::kClassPublic, ENTRYLISTENER_FIELDS, ENTRYLISTENER_METHODS, nullptr)

vo::Vo2ZozObject* EntryCreateConnection(vo::Vo2ZozReflectionType*)
{
    auto* connection = static_cast<PlayerConnection_o*>(vo::ObjectNewChecked(PlayerConnection_o::vo_Class()));
    connection->m_CachedPtr = &g_EntryNative;
    vo::ConstructorThunk<&PlayerConnection_o::Constructor>::Call(connection);
    return connection;
}
void EntryObjectIgnored(vo::Vo2ZozObject*) {}
void EntryHideFlags(vo::Vo2ZozObject*, int32_t) {}

const vo::Guid kEntryMessageId{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
const int64_t kMessagesPerRound = 64;

// The connection with two subscriptions of one message type, each with the
// one listener, and the message: 256 bytes and the type's text.
struct EntryConnection
{
    PlayerConnection_o* connection = nullptr;
    EntryListener_o* listener = nullptr;
    IncomingMessageEvent_o* events[2] = {};
    vo::Vo2ZozString* idText = nullptr;
    uint8_t bytes[256] = {};
    uint32_t handles[3] = {};

    EntryConnection()
    {
        vo::RegisterInternalCall("DorodEngine.ScriptableObject::CreateInstanceFromType",
                                 reinterpret_cast<void*>(&EntryCreateConnection));
        vo::RegisterInternalCall("DorodEngine.ScriptableObject::Internal_CreateScriptableObject",
                                 reinterpret_cast<void*>(&EntryObjectIgnored));
        vo::RegisterInternalCall("DorodEngine.Object::set_hideFlags", reinterpret_cast<void*>(&EntryHideFlags));
        connection = PlayerConnection_o::get_instance();
        listener = static_cast<EntryListener_o*>(vo::ObjectNewChecked(EntryListener_o::vo_Class()));
        idText = vo::GuidToString(kEntryMessageId);
        handles[0] = vo::GCHandleNew(connection, vo::kGCHandleKindStrong);
        handles[1] = vo::GCHandleNew(listener, vo::kGCHandleKindStrong);
        handles[2] = vo::GCHandleNew(idText, vo::kGCHandleKindStrong);
        vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), MessageEventData_o::vo_Class());
        const vo::MethodInfo* onMessage = vo::ClassGetMethod(EntryListener_o::vo_Class(), "OnMessage", 1);
        // The connection outlives each benchmark function, which the
        // framework calls once per trial: the subscriptions of an earlier
        // call would be delivered to as well.
        connection->connectionEvents->messageSubscriptions->Clear();
        for (IncomingMessageEvent_o*& e : events)
        {
            // Two subscriptions of the one type, as two scripts registering apart.
            MessageTypeSubscription_o* subscription = NewMessageTypeSubscription(kEntryMessageId);
            connection->connectionEvents->messageSubscriptions->Add(subscription);
            e = subscription->callback;
            e->AddListener(static_cast<DorodAction1_o*>(vo::DelegateCreate(actionClass, listener, onMessage)));
        }
    }
    ~EntryConnection()
    {
        for (uint32_t h : handles)
            vo::GCHandleFree(h);
    }
    void Send() { PlayerConnection_o::MessageCallbackInternal(reinterpret_cast<intptr_t>(bytes), 256, 1, idText); }
    // One message of the given side reaches each of the two listeners with
    // the 256 bytes, and no other.
    template <class Message> bool Delivers(Message message)
    {
        const int64_t calls = listener->m_Calls;
        const int64_t received = listener->m_Bytes;
        message();
        return listener->m_Calls - calls == 2 && listener->m_Bytes - received == 512;
    }
};

void BM_PlayerConnectionMessageVsDirectInvoke(benchmark::State& state)
{
    EntryConnection entry;
    auto* prepared = static_cast<MessageEventData_o*>(vo::ObjectNewChecked(MessageEventData_o::vo_Class()));
    prepared->data = vo::Array<uint8_t>::New(256);
    prepared->playerId = 1;
    uint32_t preparedHandle = vo::GCHandleNew(prepared, vo::kGCHandleKindStrong);
    auto direct = [&] {
        DorodEvent1_Invoke(entry.events[0], prepared);
        DorodEvent1_Invoke(entry.events[1], prepared);
    };
    if (!entry.Delivers([&] { entry.Send(); }) || !entry.Delivers(direct))
        state.SkipWithError("the message does not reach exactly the two listeners on both sides");
    else
        BenchmarkRatio::Run(
            state, kMessagesPerRound,
            [&] {
                for (int64_t i = 0; i < kMessagesPerRound; ++i)
                    entry.Send();
            },
            [&] {
                for (int64_t i = 0; i < kMessagesPerRound; ++i)
                    direct();
            });
    vo::GCHandleFree(preparedHandle);
}
BENCHMARK(BM_PlayerConnectionMessageVsDirectInvoke);

// The steps every delivery needs, written plainly: the size tested against
// the array limit, a new managed array holding a copy of the bytes, the
// connection read (a destroyed one would be made again), the type's text
// parsed, the subscription list walked for the types that match (each
// subscription's type known already, as parsed once; a list changed during
// the walk raises, as the filter over it does), a new event record on
// the first match, and each matching event invoked with it. Out of line, so
// that a profile shows its cost beside the entry's.
[[gnu::noinline]] void RequiredMessageSteps(const EntryConnection& entry, const vo::Guid* subscriptionTypes,
                                            uint64_t size)
{
    if (size > uint64_t(INT32_MAX))
        vo::Raise(vo::CreateException(vo::corlib::OverflowException(), "Arithmetic operation resulted in an overflow."));
    auto* data = static_cast<vo::Array<uint8_t>*>(vo::ArrayNewForOverwrite(vo::corlib::Byte(), intptr_t(size)));
    std::memcpy(data->Data(), entry.bytes, size);
    PlayerConnection_o* connection = PlayerConnection_o::vo_GetStatics()->s_Instance;
    if (connection == nullptr || connection->m_CachedPtr == nullptr)
        connection = PlayerConnection_o::get_instance();
    const vo::Guid type = vo::GuidParse(entry.idText);
    MessageTypeSubscriptionList* subscriptions = connection->connectionEvents->messageSubscriptions;
    MessageEventData_o* record = nullptr;
    const int32_t version = subscriptions->_version;
    for (int32_t i = 0; i < subscriptions->_size; ++i)
    {
        if (subscriptions->_version != version)
            vo::RaiseListChangedWhileEnumerating();
        if (subscriptionTypes[i] != type)
            continue;
        if (record == nullptr)
        {
            record = static_cast<MessageEventData_o*>(vo::ObjectNewChecked(MessageEventData_o::vo_Class()));
            record->playerId = 1;
            record->data = data;
        }
        DorodEvent1_Invoke(subscriptions->_items->Data()[i]->callback, record);
    }
}

// The same message against those steps. What the entry costs beyond them is
// its own.
void BM_PlayerConnectionMessageVsRequiredSteps(benchmark::State& state)
{
    EntryConnection entry;
    const vo::Guid types[2] = {kEntryMessageId, kEntryMessageId};
    // The size as the transport gives it, not a constant the steps could fold.
    volatile uint64_t messageSize = sizeof(entry.bytes);
    auto plain = [&] { RequiredMessageSteps(entry, types, messageSize); };
    if (!entry.Delivers([&] { entry.Send(); }) || !entry.Delivers(plain))
        state.SkipWithError("the message does not reach exactly the two listeners on both sides");
    else
        BenchmarkRatio::Run(
            state, kMessagesPerRound,
            [&] {
                for (int64_t i = 0; i < kMessagesPerRound; ++i)
                    entry.Send();
            },
            [&] {
                for (int64_t i = 0; i < kMessagesPerRound; ++i)
                    plain();
            });
}
BENCHMARK(BM_PlayerConnectionMessageVsRequiredSteps);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] {
        vo::Initialize();
        RegisterCoreModuleClasses();
        vo::RegisterClass(EntryListener_o::vo_Class());
        RegisterEntryNatives();
    });
}

#undef ENTRYLISTENER_FIELDS
#undef ENTRYLISTENER_METHODS
