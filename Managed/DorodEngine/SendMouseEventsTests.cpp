// The mouse-message dispatcher driven frame by frame over a small stand-in
// world: cameras, their GUI layers and what their raycasts hit are answered
// by test natives, and every message sent is recorded as "object:message".
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/GUILayer.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/SendMouseEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// One camera as the test natives answer for it. The wrapper is the key that finds the entry; the
// other fields are what a test sets, except lastDistance and lastMask, which the 3D raycast
// records. The defaults describe a camera that clears its background, accepts every layer and
// covers the whole 100 by 100 screen.
struct MouseTestCamera
{
    Camera_o* wrapper = nullptr;
    int32_t clearFlags = 1;
    int32_t eventMask = -1;
    int32_t cullingMask = -1;
    int32_t targetDisplay = 0;
    Object_o* targetTexture = nullptr;
    float rect[4] = {0, 0, 100, 100};
    // With the planes at 1 and 11 this default gives a ray length of 10.
    float rayDirectionZ = 1.0f;
    GUILayer_o* layer = nullptr;
    Object_o* guiElement = nullptr;
    GameObject_o* hit3D = nullptr;
    GameObject_o* hit2D = nullptr;
    float lastDistance = 0.0f;
    int32_t lastMask = 0;
};

// Everything the natives answer from and the list they record into. Objects are keyed by address,
// so names and owners hold only for objects made during the same test.
struct MouseTestWorld
{
    std::vector<MouseTestCamera> cameras;
    std::map<const void*, std::string> names;
    std::map<const void*, GameObject_o*> elementOwners;
    std::vector<std::string> sent;
    // Lies inside the default camera rectangle, so the pointer hits unless a test moves it.
    float mouse[3] = {10, 10, 0};
    bool down = false;
    bool held = false;
    // All zero means no relative position, which sends the dispatcher down its pixel rectangle
    // path; the third number is the display index.
    int relative[3] = {0, 0, 0};
    int32_t cameraCountOverride = -1;
    // Answers null for an object that is no camera of this world. MouseFastPath checks for that,
    // while the camera getters use the result directly and so need a wrapper made by AddCamera.
    MouseTestCamera* Find(const void* wrapper)
    {
        for (MouseTestCamera& c : cameras)
            if (c.wrapper == wrapper)
                return &c;
        return nullptr;
    }
};
// The natives are plain functions without a context argument, so they reach the running test's
// world through this pointer. SetUp sets it and TearDown clears it.
MouseTestWorld* g_MouseWorld = nullptr;

int32_t MouseCameraCount()
{
    return int32_t(g_MouseWorld->cameras.size());
}
// Cameras are written in the order they were added, which is the order the dispatcher visits them
// and so decides which one overrides another. The array was sized from MouseCameraCount, so every
// index fits.
int32_t MouseFillCameras(vo::Vo2ZozArray* array)
{
    auto* cameras = static_cast<CameraArray*>(array);
    for (size_t i = 0; i < g_MouseWorld->cameras.size(); ++i)
        cameras->At(i) = g_MouseWorld->cameras[i].wrapper;
    return MouseCameraCount();
}
// Defines one getter native for each use, named Mouse_ plus NAME, that returns the matching field
// of the camera's entry.
#define MOUSE_CAMERA_FIELD(NAME, TYPE, FIELD) \
    TYPE Mouse_##NAME(Camera_o* self) { return g_MouseWorld->Find(self)->FIELD; }
MOUSE_CAMERA_FIELD(ClearFlags, int32_t, clearFlags)
MOUSE_CAMERA_FIELD(EventMask, int32_t, eventMask)
MOUSE_CAMERA_FIELD(CullingMask, int32_t, cullingMask)
MOUSE_CAMERA_FIELD(TargetDisplay, int32_t, targetDisplay)
MOUSE_CAMERA_FIELD(TargetTexture, Object_o*, targetTexture)
#undef MOUSE_CAMERA_FIELD
float MouseNear(Camera_o*)
{
    return 1.0f;
}
float MouseFar(Camera_o*)
{
    return 11.0f;
}
void MousePixelRect(Camera_o* self, float* rect)
{
    for (int i = 0; i < 4; ++i)
        rect[i] = g_MouseWorld->Find(self)->rect[i];
}
void MouseScreenPointToRay(Camera_o* self, const float* position, float* ray)
{
    // Six floats in a row: the origin, then the direction. Only the direction's z matters to the
    // dispatcher's length calculation.
    const float values[6] = {position[0], position[1], 0, 0, 0, g_MouseWorld->Find(self)->rayDirectionZ};
    for (int i = 0; i < 6; ++i)
        ray[i] = values[i];
}
GameObject_o* MouseRaycast(Camera_o* self, const float*, float distance, int32_t mask)
{
    MouseTestCamera* camera = g_MouseWorld->Find(self);
    // Kept so that a test can check the length and layer mask the dispatcher worked out;
    // MouseRaycast2D records neither.
    camera->lastDistance = distance;
    camera->lastMask = mask;
    return camera->hit3D;
}
GameObject_o* MouseRaycast2D(Camera_o* self, const float*, float, int32_t)
{
    return g_MouseWorld->Find(self)->hit2D;
}
void MousePosition(float* value)
{
    for (int i = 0; i < 3; ++i)
        value[i] = g_MouseWorld->mouse[i];
}
// Ignores which button is asked for, since the dispatcher asks only for button 0.
int32_t MouseButton(int32_t)
{
    return g_MouseWorld->held ? 1 : 0;
}
int32_t MouseButtonDown(int32_t)
{
    return g_MouseWorld->down ? 1 : 0;
}
// The position comes back through the two pointers and the display index as the return value;
// together they form the x, y and z that the dispatcher reads.
int32_t MouseRelative(int32_t, int32_t, int32_t* rx, int32_t* ry)
{
    *rx = g_MouseWorld->relative[0];
    *ry = g_MouseWorld->relative[1];
    return g_MouseWorld->relative[2];
}
void MouseSystemExt(intptr_t, int32_t* w, int32_t* h)
{
    *w = 640;
    *h = 480;
}
int32_t MouseScreenSide()
{
    return 100;
}
vo::Vo2ZozObject* MouseFastPath(vo::Vo2ZozObject* self, vo::Vo2ZozObject*, void* slotEnd)
{
    MouseTestCamera* camera = g_MouseWorld->Find(self);
    GUILayer_o* layer = camera != nullptr ? camera->layer : nullptr;
    // The caller passes the address just past its result slot, so the answer belongs one pointer
    // before it. Null is written as well when the camera has no layer.
    static_cast<void**>(slotEnd)[-1] = layer;
    return layer;
}
Object_o* MouseGUIHitTest(GUILayer_o* layer, const float*)
{
    // The layer carries no link to its camera, so the owner is found by searching for the entry
    // that holds it.
    for (MouseTestCamera& c : g_MouseWorld->cameras)
        if (c.layer == layer)
            return c.guiElement;
    return nullptr;
}
vo::Vo2ZozObject* MouseElementGameObject(vo::Vo2ZozObject* element)
{
    // An element without a registered owner yields null here, which the dispatcher treats as no
    // hit.
    return g_MouseWorld->elementOwners[element];
}
int32_t MouseSendMessage(vo::Vo2ZozObject* target, vo::Vo2ZozString* message, vo::Vo2ZozObject*, int32_t options)
{
    // The value 1 is SendMessageOptions_DontRequireReceiver, which the dispatcher must pass with
    // every message.
    EXPECT_EQ(1, options);
    g_MouseWorld->sent.push_back(g_MouseWorld->names[target] + ":" + votesting::Utf8(message));
    return 0;
}

class SendMouseEventsTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        // Set before any native is registered, since each of them reads the world through this
        // pointer.
        g_MouseWorld = &world;
        // AddCamera hands out references that must stay put.
        world.cameras.reserve(8);
        // The casts drop the function types, so each function here must match the signature with
        // which the wrapper calls that name.
        const std::pair<const char*, void*> natives[] = {
            {"DorodEngine.Camera::get_allCamerasCount", reinterpret_cast<void*>(&MouseCameraCount)},
            {"DorodEngine.Camera::GetAllCameras", reinterpret_cast<void*>(&MouseFillCameras)},
            {"DorodEngine.Camera::get_clearFlags", reinterpret_cast<void*>(&Mouse_ClearFlags)},
            {"DorodEngine.Camera::get_eventMask", reinterpret_cast<void*>(&Mouse_EventMask)},
            {"DorodEngine.Camera::get_cullingMask", reinterpret_cast<void*>(&Mouse_CullingMask)},
            {"DorodEngine.Camera::get_targetDisplay", reinterpret_cast<void*>(&Mouse_TargetDisplay)},
            {"DorodEngine.Camera::get_targetTexture", reinterpret_cast<void*>(&Mouse_TargetTexture)},
            {"DorodEngine.Camera::get_nearClipPlane", reinterpret_cast<void*>(&MouseNear)},
            {"DorodEngine.Camera::get_farClipPlane", reinterpret_cast<void*>(&MouseFar)},
            {"DorodEngine.Camera::INTERNAL_get_pixelRect", reinterpret_cast<void*>(&MousePixelRect)},
            {"DorodEngine.Camera::INTERNAL_CALL_ScreenPointToRay", reinterpret_cast<void*>(&MouseScreenPointToRay)},
            {"DorodEngine.Camera::INTERNAL_CALL_RaycastTry", reinterpret_cast<void*>(&MouseRaycast)},
            {"DorodEngine.Camera::INTERNAL_CALL_RaycastTry2D", reinterpret_cast<void*>(&MouseRaycast2D)},
            {"DorodEngine.Input::INTERNAL_get_mousePosition", reinterpret_cast<void*>(&MousePosition)},
            {"DorodEngine.Input::GetMouseButton", reinterpret_cast<void*>(&MouseButton)},
            {"DorodEngine.Input::GetMouseButtonDown", reinterpret_cast<void*>(&MouseButtonDown)},
            {"DorodEngine.Display::RelativeMouseAtImpl", reinterpret_cast<void*>(&MouseRelative)},
            {"DorodEngine.Display::GetSystemExtImpl", reinterpret_cast<void*>(&MouseSystemExt)},
            {"DorodEngine.Screen::get_width", reinterpret_cast<void*>(&MouseScreenSide)},
            {"DorodEngine.Screen::get_height", reinterpret_cast<void*>(&MouseScreenSide)},
            {"DorodEngine.Component::GetComponentFastPath", reinterpret_cast<void*>(&MouseFastPath)},
            {"DorodEngine.GUILayer::INTERNAL_CALL_HitTest", reinterpret_cast<void*>(&MouseGUIHitTest)},
            {"DorodEngine.Component::get_gameObject", reinterpret_cast<void*>(&MouseElementGameObject)},
            {"DorodEngine.GameObject::SendMessage", reinterpret_cast<void*>(&MouseSendMessage)},
        };
        for (const auto& native : natives)
            vo::RegisterInternalCall(native.first, native.second);
        // Each test starts from the dispatcher's first frame.
        auto* statics = SendMouseEvents_o::vo_GetStatics();
        // The statics outlive a single test. Without this reset a hit remembered from the previous
        // test would produce exits or releases in the first frame of the next.
        statics->mouseUsedThisFrame = false;
        statics->lastHits = NewEmptyHitInfoArray();
        statics->pressHits = NewEmptyHitInfoArray();
        statics->currentHits = NewEmptyHitInfoArray();
        statics->cameraBuffer = nullptr;
        // The world's maps and vectors are ordinary C++ containers, so the objects are also stored
        // in a managed array held by a strong handle, which keeps them alive during the test.
        roots = vo::Array<Object_o*>::New(32);
        rootHandle = vo::GCHandleNew(roots, vo::kGCHandleKindStrong);
    }
    void TearDown() override
    {
        vo::GCHandleFree(rootHandle);
        g_MouseWorld = nullptr;
    }
    template <class T> T* Make(const char* name)
    {
        auto* o = static_cast<T*>(vo::ObjectNewChecked(T::vo_Class()));
        // Any non-null pointer makes the object count as alive. Tests set it back to null to play
        // the destruction of the engine object.
        o->m_CachedPtr = &world;
        // The array has room for 32 objects in one test, cameras and layers included.
        roots->At(rootCount++) = o;
        world.names[o] = name;
        return o;
    }
    // The reference stays valid only while the vector does not grow past the eight entries
    // reserved in SetUp.
    MouseTestCamera& AddCamera(const char* name)
    {
        world.cameras.emplace_back();
        world.cameras.back().wrapper = Make<Camera_o>(name);
        return world.cameras.back();
    }
    // Runs one dispatch and returns the messages of that frame alone, in sending order. A press is
    // Frame(true, true), a held button Frame(false, true) and a release Frame(false, false). The
    // argument 1 makes the dispatcher skip cameras that render into a texture.
    std::vector<std::string> Frame(bool down, bool held)
    {
        world.down = down;
        world.held = held;
        world.sent.clear();
        SendMouseEvents_o::DoSendMouseEvents(1);
        return world.sent;
    }

    MouseTestWorld world;
    vo::Array<Object_o*>* roots = nullptr;
    uint32_t rootHandle = 0;
    int32_t rootCount = 0;
};

using Messages = std::vector<std::string>;

// One camera whose 3D raycast hits either "a" or nothing, frame by frame.
TEST_F(SendMouseEventsTest, PressClickReleaseHoverAndExitFollowTheFrames)
{
    MouseTestCamera& camera = AddCamera("cam");
    GameObject_o* a = Make<GameObject_o>("a");
    GameObject_o* b = Make<GameObject_o>("b");
    struct Row
    {
        GameObject_o* hit;
        bool down;
        bool held;
        bool mouseMoved;
        Messages expected;
    };
    // The rows form one continuous story: each starts from the hover and press left by the row
    // before, so they cannot be reordered or removed singly. Within a row the press messages come
    // before the hover messages.
    const Row rows[] = {
        {a, false, false, false, {"a:OnMouseEntered", "a:OnMouseHovering"}},
        {a, true, true, false, {"a:OnMousePressed", "a:OnMouseHovering"}},
        {a, false, true, false, {"a:OnMouseHeld", "a:OnMouseHovering"}},
        {a, false, false, false, {"a:OnMouseClicked", "a:OnMouseReleased", "a:OnMouseHovering"}},
        // Pressed on a, released over b: no click.
        {a, true, true, false, {"a:OnMousePressed", "a:OnMouseHovering"}},
        {b, false, false, false, {"a:OnMouseReleased", "a:OnMouseExited", "b:OnMouseEntered", "b:OnMouseHovering"}},
        // A press over nothing remembers nothing, and its release sends nothing.
        {nullptr, true, true, false, {"b:OnMouseExited"}},
        {nullptr, false, false, false, {}},
        // With the mouse used elsewhere nothing is hit: the exit, a held
        // press still held, and a release without a click.
        {a, true, true, false, {"a:OnMousePressed", "a:OnMouseEntered", "a:OnMouseHovering"}},
        {a, false, true, true, {"a:OnMouseHeld", "a:OnMouseExited"}},
        {a, false, false, true, {"a:OnMouseReleased"}},
        {a, false, false, false, {"a:OnMouseEntered", "a:OnMouseHovering"}},
    };
    int index = 0;
    for (const Row& row : rows)
    {
        camera.hit3D = row.hit;
        // Must come before the frame, because the dispatch reads the flag and clears it at its
        // end.
        if (row.mouseMoved)
            SendMouseEvents_o::SetMouseMoved();
        EXPECT_EQ(row.expected, Frame(row.down, row.held)) << "row " << index;
        ++index;
    }
}

TEST_F(SendMouseEventsTest, DestroyedTargetsAndCamerasCountAsNoHit)
{
    MouseTestCamera& camera = AddCamera("cam");
    GameObject_o* a = Make<GameObject_o>("a");
    // Uses the 2D slot, so this test also covers slot 2, while the other tests use the 3D raycast
    // or the GUI layer.
    camera.hit2D = a;
    EXPECT_EQ((Messages{"a:OnMousePressed", "a:OnMouseEntered", "a:OnMouseHovering"}), Frame(true, true));
    // The raycast still returns this object, but it no longer counts as a hit, and the remembered
    // press and hover compare equal to nothing.
    a->m_CachedPtr = nullptr;
    // The press and the last hit are gone with their target: nothing is sent.
    EXPECT_EQ(Messages{}, Frame(false, false));

    GameObject_o* b = Make<GameObject_o>("b");
    camera.hit2D = b;
    EXPECT_EQ((Messages{"b:OnMouseEntered", "b:OnMouseHovering"}), Frame(false, false));
    // This time the target b stays alive; losing the camera alone is enough to unset the hit.
    camera.wrapper->m_CachedPtr = nullptr;
    // A destroyed camera is skipped, and the remembered hit with it is unset.
    EXPECT_EQ(Messages{}, Frame(false, false));
}

TEST_F(SendMouseEventsTest, LaterCamerasOverrideEarlierOnesOnlyWhenTheyClearOrHit)
{
    MouseTestCamera& first = AddCamera("first");
    MouseTestCamera& second = AddCamera("second");
    GameObject_o* a = Make<GameObject_o>("a");
    GameObject_o* b = Make<GameObject_o>("b");
    struct Row
    {
        GameObject_o* firstHit;
        GameObject_o* secondHit;
        int32_t secondClearFlags;
        Messages expected;
    };
    // The second camera is visited last, so its answer decides. In the second row the first camera
    // puts a into the slot and the clearing second camera empties it again, hence only the exit of
    // b.
    const Row rows[] = {
        {a, b, 1, {"b:OnMouseEntered", "b:OnMouseHovering"}},
        // A clearing camera that hits nothing empties the slot.
        {a, nullptr, 2, {"b:OnMouseExited"}},
        // One that keeps the background (3, depth only) leaves the earlier hit.
        {a, nullptr, 3, {"a:OnMouseEntered", "a:OnMouseHovering"}},
        {a, nullptr, 4, {"a:OnMouseHovering"}},
    };
    int index = 0;
    for (const Row& row : rows)
    {
        first.hit3D = row.firstHit;
        second.hit3D = row.secondHit;
        second.clearFlags = row.secondClearFlags;
        EXPECT_EQ(row.expected, Frame(false, false)) << "row " << index;
        ++index;
    }
}

TEST_F(SendMouseEventsTest, RayLengthMaskAndCameraFilters)
{
    MouseTestCamera& camera = AddCamera("cam");
    // The masks share the bits 0x04 and 0x08, so 0x0F & 0x3C must reach the raycast as 0x0C.
    camera.cullingMask = 0x0F;
    camera.eventMask = 0x3C;
    camera.rayDirectionZ = 0.5f;
    Frame(false, false);
    EXPECT_FLOAT_EQ(20.0f, camera.lastDistance); // |(11 - 1) / 0.5|
    EXPECT_EQ(0x0C, camera.lastMask);
    // A ray parallel to the camera plane reaches without limit.
    camera.rayDirectionZ = 0.0f;
    Frame(false, false);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), camera.lastDistance);
    // Near zero, Mathf.Approximately(0, z) decides: within Epsilon * 8 the
    // ray has no limit, past it the length follows the division.
    const float epsilon = Mathf_v::vo_GetStatics()->Epsilon;
    // Both signs are tried because the length uses the absolute value. The last row is tiny but
    // well past the limit: 10 / 1e-30 is 1e31, which a float still holds.
    const struct
    {
        float z;
        bool parallel;
    } nearZero[] = {{epsilon * 4, true}, {-epsilon * 4, true}, {epsilon * 16, false}, {-epsilon * 16, false},
                    {1e-30f, false}};
    for (const auto& row : nearZero)
    {
        camera.rayDirectionZ = row.z;
        Frame(false, false);
        // Checks the table against Mathf itself first, so the dispatcher's inlined comparison is
        // held to the same answer.
        ASSERT_EQ(row.parallel, Mathf_v::Approximately(0.0f, row.z)) << row.z;
        EXPECT_EQ(row.parallel ? std::numeric_limits<float>::infinity() : std::fabs(10.0f / row.z), camera.lastDistance)
            << row.z;
    }

    GameObject_o* a = Make<GameObject_o>("a");
    // The raycast now hits in every row, so a missing message can only come from one of the camera
    // filters.
    camera.hit3D = a;
    struct Row
    {
        float mouse[2];
        int relative[3];
        int32_t targetDisplay;
        int32_t eventMask;
        bool rendersToTexture;
        bool hit;
    };
    // In the fifth row 150 / 100 is 1.5, outside the screen, although the plain mouse position
    // would pass. The fourth is the reverse: the mouse at 500 is ignored because a relative
    // position exists.
    const Row rows[] = {
        // No relative position: the pointer tested against the pixel rectangle.
        {{10, 10}, {0, 0, 0}, 0, -1, false, true},
        {{100, 10}, {0, 0, 0}, 0, -1, false, false},
        {{10, -1}, {0, 0, 0}, 0, -1, false, false},
        // A relative position on this camera's display, inside the screen.
        {{500, 500}, {50, 60, 0}, 0, -1, false, true},
        {{10, 10}, {150, 60, 0}, 0, -1, false, false},
        // On another display than the camera's.
        {{10, 10}, {50, 60, 1}, 0, -1, false, false},
        {{10, 10}, {0, 0, 0}, 0, 0, false, false},
        {{10, 10}, {0, 0, 0}, 0, -1, true, false},
    };
    // Made as a live object, because one without an engine pointer would compare equal to null and
    // the camera would not be skipped.
    Object_o* texture = Make<Object_o>("texture");
    int index = 0;
    for (const Row& row : rows)
    {
        world.mouse[0] = row.mouse[0];
        world.mouse[1] = row.mouse[1];
        for (int i = 0; i < 3; ++i)
            world.relative[i] = row.relative[i];
        camera.targetDisplay = row.targetDisplay;
        camera.eventMask = row.eventMask;
        camera.targetTexture = row.rendersToTexture ? texture : nullptr;
        // Start each row from nothing hit.
        SendMouseEvents_o::SetMouseMoved();
        // This frame finds no hits and uses up any exit owed by the previous row; its messages are
        // dropped. The next frame then sends something only if the row's settings produce a hit.
        Frame(false, false);
        const Messages sent = Frame(false, false);
        EXPECT_EQ(row.hit, !sent.empty()) << "row " << index;
        ++index;
    }
}

TEST_F(SendMouseEventsTest, GUILayerElementHitsItsGameObject)
{
    MouseTestCamera& camera = AddCamera("cam");
    camera.layer = Make<GUILayer_o>("layer");
    GameObject_o* owner = Make<GameObject_o>("owner");
    // The hit test returns this component, but the messages must go to the game object that owns
    // it, so the two are separate objects here.
    camera.guiElement = Make<Component_o>("element");
    world.elementOwners[camera.guiElement] = owner;
    EXPECT_EQ((Messages{"owner:OnMousePressed", "owner:OnMouseEntered", "owner:OnMouseHovering"}), Frame(true, true));
    // The layer itself stays on the camera; without a layer the slot would not be touched by this
    // camera at all.
    camera.guiElement = nullptr;
    // The layer answers no element: the slot is emptied, so no click.
    EXPECT_EQ((Messages{"owner:OnMouseReleased", "owner:OnMouseExited"}), Frame(false, false));
}
} // namespace
