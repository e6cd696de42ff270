// Rect transforms: the rect and local position from anchors, pivot and size,
// the two-way update with its message order, the tolerant comparison of the
// setters, awake and deactivation, sprite-derived defaults, world-rect
// restoration, the local z binding and the serialized form.
#include "Runtime/Transform/RectTransform.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Transform/TransformMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using UI::RectTransform;

// A component that records the rect transform messages its game object gets
// (ParticleAnimator's class index, whose callbacks the suite registers and
// removes again).
class MessageRecorder : public ParticleAnimator
{
public:
    MessageRecorder(MemLabel label, ObjectCreationMode mode) : ParticleAnimator(label, mode) {}
    // Left empty so that a recorder does not run the particle component's awake.
    void AwakeAfterLoad(int) override {}

    std::string name;
};

// Global because message callbacks and the reapply hook are plain functions without user data.
// SetUp empties both lists before each test, and the order of the entries is the order of the
// calls.
std::vector<std::string> g_Messages;
std::vector<std::string> g_Reapplied;

void RecordDimensionsChange(Object* receiver, int, MessageData*)
{
    // The callback is registered for ParticleAnimator, so the cast holds only while every such
    // component in this suite is a MessageRecorder.
    g_Messages.push_back("dimensions " + static_cast<MessageRecorder*>(receiver)->name);
}

void RecordRemoved(Object* receiver, int, MessageData*)
{
    g_Messages.push_back("removed " + static_cast<MessageRecorder*>(receiver)->name);
}

void RecordReapply(RectTransform& rectTransform)
{
    g_Reapplied.push_back(rectTransform.GetName());
}

float FloatFromBits(int32_t bits)
{
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

int32_t BitsOfFloat(float value)
{
    int32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

class RectTransformTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        SetCallbacks(true);
    }
    static void TearDownTestSuite() { SetCallbacks(false); }

    // Null removes a callback. The registrations live in the shared message handler and would
    // otherwise outlive the suite and reach other tests' particle components with a wrong cast.
    static void SetCallbacks(bool on)
    {
        MessageHandler& handler = GetMessageHandler();
        handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnRectTransformDimensionsChange,
                                   on ? &RecordDimensionsChange : nullptr, nullptr);
        handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnRectTransformRemoved, on ? &RecordRemoved : nullptr,
                                   nullptr);
        handler.ResolveCallbacks();
    }

    void SetUp() override
    {
        g_Messages.clear();
        g_Reapplied.clear();
    }

    void TearDown() override
    {
        // The hook and the manager slot are global. Both are cleared before the objects go, so the
        // slot does not keep pointing at a destroyed MonoManager.
        RectTransform::SetReapplyDrivenPropertiesFunction(nullptr);
        if (m_MonoManager != nullptr)
            SetGameManager(kMonoManager, nullptr);
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        {
            // IDs are kept instead of pointers: an object that is already gone by now is no longer
            // found in the registry and is skipped.
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
        }
    }

    template<class T>
    T* Produce()
    {
        Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject,
                                         kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        m_Created.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    // A rect transform under parent (null: a root) on a game object called
    // name, with a recorder of the same name.
    RectTransform* NewRect(Transform* parent, const char* name)
    {
        RectTransform* t = Produce<RectTransform>();
        GameObject* go = Produce<GameObject>();
        go->SetName(name);
        go->AddComponentInternal(t);
        // Built by hand, since Produce creates the registered class of a type and would not give a
        // MessageRecorder. The instance ID has to exist before it can be noted for TearDown.
        void* memory = MemoryAllocate(sizeof(MessageRecorder), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        MessageRecorder* recorder = new (memory) MessageRecorder(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateInstanceIDAndRegister(recorder);
        m_Created.push_back(recorder->GetInstanceID());
        recorder->name = name;
        go->AddComponentInternal(recorder);
        if (parent != nullptr)
            t->SetParentLink(parent);
        return t;
    }

    void LoadMonoManager()
    {
        m_MonoManager = Produce<MonoManager>();
        ASSERT_TRUE(SetGameManager(kMonoManager, m_MonoManager));
        RectTransform::SetReapplyDrivenPropertiesFunction(&RecordReapply);
    }

    std::vector<InstanceID> m_Created;
    MonoManager* m_MonoManager = nullptr;
};

// Worked by hand from the layout rules: parent rect P, anchors at
// P.min + P.size * anchor, rect x = anchorMin + anchoredPosition - size delta
// * pivot, size = anchor span + size delta, local position the pivot point.
struct LayoutCase
{
    const char* label;
    // The parent is a root with default anchors and pivot, so this is its size and its rectangle
    // is centred on the origin.
    Vector2f parentSizeDelta;
    Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    Rectf expectedRect;
    Vector2f expectedLocal;
};

TEST_F(RectTransformTest, RectAndLocalPositionFollowTheAnchorFields)
{
    const LayoutCase cases[] = {
        // Parent rect (-50, -50, 100, 100).
        {"defaults", {100, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0.5f, 0.5f},
         {-50, -50, 100, 100}, {0, 0}},
        // Parent rect (-100, -50, 200, 100), stretched.
        {"stretch", {200, 100}, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {-100, -50, 200, 100}, {0, 0}},
        // Anchors (-100, -50) .. (0, 50); x = -100 + 10 - 0 = -90,
        // y = -50 - 5 + 10 = -45, size (120, 90); pivot point (-90, 45).
        {"mixed", {200, 100}, {0, 0}, {0.5f, 1}, {10, -5}, {20, -10}, {0, 1}, {0, -90, 120, 90}, {-90, 45}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        RectTransform* parent = NewRect(nullptr, "parent");
        parent->SetSizeDelta(c.parentSizeDelta);
        // The parent's rectangle is in its own space, so moving the parent far away must leave the
        // child's rectangle and local position alone.
        parent->SetLocalPositionNotify(Vector3f(1000, 0, 0));
        RectTransform* child = NewRect(parent, "child");
        // A setter that changes something updates at once, so the child passes through
        // intermediate layouts; only the final fields may count. In the "defaults" case the values
        // equal the initial ones, the setters return early and GetRect settles the rectangle if it
        // is still dirty.
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetAnchoredPosition(c.anchoredPosition);
        child->SetSizeDelta(c.sizeDelta);
        child->SetPivot(c.pivot);

        ExpectRect(child->GetRect(), c.expectedRect);
        const Vector3f local = child->GetLocalPosition();
        EXPECT_FLOAT_EQ(local.x, c.expectedLocal.x);
        EXPECT_FLOAT_EQ(local.y, c.expectedLocal.y);
        // World corners: the parent sits at x = 1000 without rotation or
        // scale, so the rect's corners are shifted by the local position and
        // by 1000.
        const Rectf& r = child->GetRect();
        const Vector3f min = child->TransformPoint(Vector3f(r.x, r.y, 0));
        const Vector3f max = child->TransformPoint(Vector3f(r.x + r.width, r.y + r.height, 0));
        // For "mixed" the corners run from 1000 - 90 + 0 = 910 to 910 + 120 = 1030 in x, and from
        // 45 - 90 = -45 to -45 + 90 = 45 in y.
        EXPECT_FLOAT_EQ(min.x, 1000 + c.expectedLocal.x + c.expectedRect.x);
        EXPECT_FLOAT_EQ(min.y, c.expectedLocal.y + c.expectedRect.y);
        EXPECT_FLOAT_EQ(max.x, 1000 + c.expectedLocal.x + c.expectedRect.x + c.expectedRect.width);
        EXPECT_FLOAT_EQ(max.y, c.expectedLocal.y + c.expectedRect.y + c.expectedRect.height);
    }
}

// An empty parent rectangle puts both anchors at the origin, so stretching anchors add no size.
// The rectangle is then the size delta alone: x = -10 * 0.25 = -2.5 and y = -20 * 0.75 = -15. The
// pivot point lands on the anchored position (3, 4).
TEST_F(RectTransformTest, PlainTransformParentGivesAnEmptyParentRect)
{
    Transform* parent = Produce<Transform>();
    RectTransform* child = NewRect(parent, "child");
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetAnchoredPosition(Vector2f(3, 4));
    child->SetSizeDelta(Vector2f(10, 20));
    child->SetPivot(Vector2f(0.25f, 0.75f));
    ExpectRect(child->GetRect(), Rectf(-2.5f, -15, 10, 20));
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(3, 4, 0));
}

// Each object is told after its own children, so a receiver on the parent can rely on the subtree
// being laid out. The expected list therefore runs from the grandchild up.
TEST_F(RectTransformTest, ParentResizeUpdatesChildrenBeforeTellingTheParent)
{
    RectTransform* parent = NewRect(nullptr, "parent");
    RectTransform* child = NewRect(parent, "child");
    RectTransform* grandchild = NewRect(child, "grandchild");
    for (RectTransform* t : {child, grandchild})
    {
        t->SetAnchorMin(Vector2f(0, 0));
        t->SetAnchorMax(Vector2f(1, 1));
        t->SetSizeDelta(Vector2f(0, 0));
    }
    // A sibling whose rect does not depend on the parent's size stops the
    // descent: it is not told.
    RectTransform* fixed = NewRect(parent, "fixed");
    // A new rect transform starts with an empty, dirty rectangle. Without settling it here, the
    // parent's resize would be its first computation, from 0 to 100 wide, and would be reported as
    // a change.
    fixed->GetRect();
    g_Messages.clear();

    parent->SetSizeDelta(Vector2f(200, 100));
    ExpectRect(parent->GetRect(), Rectf(-100, -50, 200, 100));
    ExpectRect(child->GetRect(), Rectf(-100, -50, 200, 100));
    ExpectRect(grandchild->GetRect(), Rectf(-100, -50, 200, 100));
    EXPECT_EQ(g_Messages, (std::vector<std::string>{"dimensions grandchild", "dimensions child", "dimensions parent"}));
    EXPECT_FALSE(child->IsRectDirty());
}

// Tests both sides of the limit. Near 100 one unit is about 0.0000076, so the eleven-unit case
// changes the value by only about 0.000084 and must still be stored and reported.
TEST_F(RectTransformTest, SettersIgnoreChangesWithinTenUnitsInTheLastPlace)
{
    struct Case
    {
        const char* label;
        float from;
        float to;
        bool changes;
    };
    const Case cases[] = {
        {"5 ulps", 100.0f, FloatFromBits(BitsOfFloat(100.0f) + 5), false},
        {"10 ulps", 100.0f, FloatFromBits(BitsOfFloat(100.0f) - 10), false},
        {"11 ulps", 100.0f, FloatFromBits(BitsOfFloat(100.0f) + 11), true},
        {"+0 and -0", 0.0f, -0.0f, false},
        {"sign change", 1e-30f, -1e-30f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        RectTransform* t = NewRect(nullptr, "t");
        // The y of 50 differs from the default 100, so this first call takes effect even when from
        // equals the default x.
        t->SetSizeDelta(Vector2f(c.from, 50));
        t->GetRect();
        g_Messages.clear();
        t->SetSizeDelta(Vector2f(c.to, 50));
        // Bits are compared because == takes +0 and -0 as equal and would not show whether the
        // setter stored the new value.
        EXPECT_EQ(BitsOfFloat(t->GetSizeDelta().x), BitsOfFloat(c.changes ? c.to : c.from));
        EXPECT_EQ(g_Messages.size(), c.changes ? 1u : 0u);
    }
}

// The anchors put the child at (5, 7) first. The move to (10, 0) adds the difference (5, -7) to
// the anchored position (5, 7), giving (10, 0). Size and pivot are untouched, so the rectangle in
// own space stays the same and no dimensions message goes out.
TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition)
{
    RectTransform* parent = NewRect(nullptr, "parent");
    RectTransform* child = NewRect(parent, "child");
    child->SetAnchoredPosition(Vector2f(5, 7));
    const Rectf before = child->GetRect();
    g_Messages.clear();

    // The notifying setter leads to the OnTransformChanged callback; the later steps use the quiet
    // SetLocalPosition and call the handler by hand to choose the flags.
    child->SetLocalPositionNotify(Vector3f(10, 0, 0));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(10, 0));
    ExpectRect(child->GetRect(), before);
    EXPECT_TRUE(g_Messages.empty());

    // The canvas's own-root flag only stores the anchored position.
    child->SetLocalPosition(Vector3f(20, 0, 0));
    child->HandleTransformChanged(kPositionChanged | kCanvasRootAnchoredOnly);
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(20, 0));

    // Loaded and sibling-order deliveries are not position changes.
    child->SetLocalPosition(Vector3f(30, 0, 0));
    // Both flag sets contain the position bit, but the handler wants it without the other two. The
    // local x is already 30, so an anchored x still at 20 shows that nothing was taken over.
    child->HandleTransformChanged(kPositionChanged | kLoadedChange);
    child->HandleTransformChanged(kPositionChanged | kSiblingOrderChanged);
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(20, 0));
}

TEST_F(RectTransformTest, NewParentRecomputesTheRect)
{
    RectTransform* parent = NewRect(nullptr, "parent");
    parent->SetSizeDelta(Vector2f(200, 100));
    RectTransform* child = NewRect(nullptr, "child");
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(0, 0));
    // As a root the child has an empty parent rectangle, and full stretch over nothing is an empty
    // rectangle.
    ExpectRect(child->GetRect(), Rectf(0, 0, 0, 0));
    child->SetParentLink(parent);
    g_Messages.clear();
    // Linking alone does not recompute. The parenting flag does: the anchors now span (-100, -50)
    // to (100, 50), and one message reports the change.
    child->HandleTransformChanged(kParentingChanged);
    ExpectRect(child->GetRect(), Rectf(-100, -50, 200, 100));
    EXPECT_EQ(g_Messages, (std::vector<std::string>{"dimensions child"}));
}

TEST_F(RectTransformTest, AwakeModesChooseMessagesAndReapplication)
{
    LoadMonoManager();
    struct Case
    {
        int mode;
        bool messages;
        bool reapplies;
    };
    // Quiet means that mode & 0xD is not 0, which holds for 1, 4 and 8 but not for 0 and 0x10.
    // Mode 8 is the one case where the two outcomes differ: quiet, yet reapplied.
    const Case cases[] = {{0, true, true}, {1, false, false}, {8, false, true}, {4, false, false}, {0x10, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        RectTransform* t = NewRect(nullptr, "awake");
        // Loaded data with another size: the rect is dirty until the awake.
        RectTransform* stored = Produce<RectTransform>();
        // Setting the size on t itself would settle its rectangle at once; reading it from another
        // object's bytes is what leaves t dirty.
        stored->SetSizeDelta(Vector2f(40, 20));
        ReadStreamed(*t, WriteStreamed(*stored, kIgnoreOwnerReferences), kIgnoreOwnerReferences);
        ASSERT_TRUE(t->IsRectDirty());
        g_Messages.clear();
        g_Reapplied.clear();
        t->AwakeAfterLoad(c.mode);
        EXPECT_FALSE(t->IsRectDirty());
        ExpectRect(t->GetRect(), Rectf(-20, -10, 40, 20));
        EXPECT_EQ(g_Messages.size(), c.messages ? 1u : 0u);
        EXPECT_EQ(g_Reapplied.size(), c.reapplies ? 1u : 0u);
    }
}

// The hook alone is installed, without LoadMonoManager, and so must not be called.
TEST_F(RectTransformTest, ReapplicationNeedsTheScriptingManager)
{
    RectTransform::SetReapplyDrivenPropertiesFunction(&RecordReapply);
    RectTransform* t = NewRect(nullptr, "t");
    t->AwakeAfterLoad(0);
    EXPECT_TRUE(g_Reapplied.empty());
}

// The removal message runs from the top down, the reverse of the dimensions message. Driven
// properties are reapplied for the deactivated object alone, not for its descendants.
TEST_F(RectTransformTest, RemovalDeactivationTellsTheWholeSubtree)
{
    LoadMonoManager();
    RectTransform* parent = NewRect(nullptr, "parent");
    RectTransform* child = NewRect(parent, "child");
    NewRect(child, "grandchild");
    g_Reapplied.clear();
    parent->Deactivate(1);
    EXPECT_EQ(g_Messages, (std::vector<std::string>{"removed parent", "removed child", "removed grandchild"}));
    EXPECT_EQ(g_Reapplied, (std::vector<std::string>{"parent"}));

    g_Messages.clear();
    parent->Deactivate(0);
    EXPECT_TRUE(g_Messages.empty());
    EXPECT_EQ(g_Reapplied.size(), 2u);
}

TEST_F(RectTransformTest, SpriteRendererGivesSizeAndPivot)
{
    struct Case
    {
        const char* label;
        Vector2f offset;
        Vector2f expectedPivot;
    };
    // 64 x 32 pixels at 100 pixels per unit: 0.64 x 0.32 units. The offset
    // is the pivot's place from the rectangle's centre: -16 pixels puts the
    // pivot a quarter in from the left (the lower corner at -0.16).
    const Case cases[] = {
        {"centred", {0, 0}, {0.5f, 0.5f}},
        {"shifted", {-16, 8}, {0.25f, 0.75f}},
    };
    // In "shifted" the y offset of 8 pixels is 0.08 units, so the lower edge lies 0.16 + 0.08 =
    // 0.24 below the pivot, and the pivot is 0.24 / 0.32 = 0.75.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        RectTransform* t = NewRect(nullptr, "sprite");
        SpriteRenderer* renderer = Produce<SpriteRenderer>();
        t->GetGameObject().AddComponentInternal(renderer);
        Sprite* sprite = Produce<Sprite>();
        sprite->SetRect(Rectf(0, 0, 64, 32));
        sprite->SetOffset(c.offset);
        renderer->SetSprite(sprite);
        t->ResetFromSiblings();
        EXPECT_FLOAT_EQ(t->GetSizeDelta().x, 0.64f);
        EXPECT_FLOAT_EQ(t->GetSizeDelta().y, 0.32f);
        EXPECT_FLOAT_EQ(t->GetPivot().x, c.expectedPivot.x);
        EXPECT_FLOAT_EQ(t->GetPivot().y, c.expectedPivot.y);
    }
}

TEST_F(RectTransformTest, SpriteRendererWithoutUsableSprite)
{
    RectTransform* t = NewRect(nullptr, "sprite");
    SpriteRenderer* renderer = Produce<SpriteRenderer>();
    t->GetGameObject().AddComponentInternal(renderer);
    t->ResetFromSiblings();
    EXPECT_EQ(t->GetSizeDelta(), Vector2f(1, 1));

    // A pixels-to-units of 0 would divide by zero: logged, nothing changes.
    Sprite* sprite = Produce<Sprite>();
    sprite->SetRect(Rectf(0, 0, 64, 32));
    sprite->SetPixelsToUnits(0.0f);
    renderer->SetSprite(sprite);
    // Neither the default size nor the (1, 1) used without a sprite, so a write of either would
    // show.
    t->SetSizeDelta(Vector2f(7, 8));
    LogCapture log;
    t->ResetFromSiblings();
    EXPECT_EQ(t->GetSizeDelta(), Vector2f(7, 8));
    EXPECT_EQ(t->GetPivot(), Vector2f(0.5f, 0.5f));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    EXPECT_EQ(log.Entries()[0].instanceID, t->GetInstanceID());
    // Marker values: a failed GetBounds must leave its outputs alone.
    Vector2f min(9, 9), max(9, 9);
    EXPECT_FALSE(sprite->GetBounds(Vector2f(0, 0), min, max));
    EXPECT_EQ(min, Vector2f(9, 9));
}

// The game object has no sprite renderer, so ResetFromSiblings returns early and the fields show
// the plain defaults. No setter runs during the reset either, which is why the rectangle is still
// dirty.
TEST_F(RectTransformTest, ResetAfterReplacementKeepsTheAnchoredPosition)
{
    RectTransform* t = NewRect(nullptr, "t");
    t->SetAnchorMin(Vector2f(0, 0));
    t->SetPivot(Vector2f(1, 1));
    t->SetSizeDelta(Vector2f(3, 4));
    t->StoreAnchoredPosition(Vector2f(6, 7));
    t->ResetAfterReplacement();
    EXPECT_EQ(t->GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(t->GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(t->GetSizeDelta(), Vector2f(100, 100));
    EXPECT_EQ(t->GetAnchoredPosition(), Vector2f(6, 7));
    EXPECT_TRUE(t->IsRectDirty());

    t->Reset();
    EXPECT_EQ(t->GetAnchoredPosition(), Vector2f(0, 0));
    EXPECT_TRUE(t->IsRectDirty());
}

// The child starts 100 by 100 at the parent's origin, so its world position is (10, 0). The size
// delta takes the whole size difference, 100 + (50 - 100) = 50 and 100 + (60 - 100) = 60; sizes
// are in the child's own units, so the parent's scale does not enter.
TEST_F(RectTransformTest, RestoreWorldRectPutsSizeAndPositionBack)
{
    RectTransform* parent = NewRect(nullptr, "parent");
    parent->SetLocalPositionRotationScale(Vector3f(10, 0, 0), Quaternionf::identity, Vector3f(2, 2, 1));
    RectTransform* child = NewRect(parent, "child");
    child->GetRect();
    child->RestoreWorldRect(Vector3f(30, 40, 0), Vector2f(50, 60), true);
    // Through the parent's scale of 2 the world offset (20, 40) is (10, 20)
    // locally.
    EXPECT_EQ(child->GetSizeDelta(), Vector2f(50, 60));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(10, 20));
    Vector2f size;
    Vector3f world;
    child->GetSizeAndWorldPosition(size, world);
    EXPECT_EQ(size, Vector2f(50, 60));
    EXPECT_FLOAT_EQ(world.x, 30);
    EXPECT_FLOAT_EQ(world.y, 40);
}

TEST_F(RectTransformTest, LocalZBinding)
{
    RectTransformPropertyBinding binding;
    GenericBinding generic;
    // The two refusals come first: an object-reference curve is refused even for the right path,
    // and x belongs to the layout. The last call fills generic, which the rest of the test uses.
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_LocalPosition.z"), true, generic));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_LocalPosition.x"), false, generic));
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_LocalPosition.z"), false, generic));
    // CRC-32 of "m_LocalPosition.z", from zlib.
    EXPECT_EQ(generic.attribute, 0x79354c53u);

    RectTransform* t = NewRect(nullptr, "t");
    BoundCurve bound;
    bound.targetObject = t;
    EXPECT_EQ(binding.BindValue(*t, generic, bound), GetFloatValueType());
    GenericBinding other;
    other.attribute = 1;
    EXPECT_EQ(binding.BindValue(*t, other, bound), nullptr);

    binding.SetFloatValue(bound, 3.5f);
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(0, 0, 3.5f));
    EXPECT_FLOAT_EQ(binding.GetFloatValue(bound), 3.5f);
    EXPECT_FALSE(t->IsRectDirty());

    Transform* plain = Produce<Transform>();
    BoundCurve plainBound;
    plainBound.targetObject = plain;
    binding.SetFloatValue(plainBound, 2.0f);
    EXPECT_EQ(plain->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(binding.GetFloatValue(plainBound), 0.0f);
    EXPECT_EQ(binding.DescribeTarget(bound), core::string("m_LocalPosition.z"));
}

// The values differ from the defaults, so a field left out would show, and all are exact in
// binary, so they can be compared by bytes and with == without a tolerance.
void SetAnchorFields(RectTransform& t)
{
    t.SetAnchorMin(Vector2f(0.125f, 0.25f));
    t.SetAnchorMax(Vector2f(0.75f, 1.0f));
    t.SetAnchoredPosition(Vector2f(-3, 9));
    t.SetSizeDelta(Vector2f(40, 20));
    t.SetPivot(Vector2f(0, 1));
}

TEST_F(RectTransformTest, WritesTheTransformThenTheTenAnchorFloats)
{
    RectTransform* t = Produce<RectTransform>();
    SetAnchorFields(*t);
    // The expected bytes keep the anchored position (-3, 9), so this move must not be folded back
    // into it; t has no game object here.
    t->SetLocalPositionNotify(Vector3f(1, 2, 3));
    Transform* plain = Produce<Transform>();
    plain->SetLocalPositionNotify(t->GetLocalPosition());

    const std::vector<uint8_t> bytes = WriteStreamed(*t);
    const std::vector<uint8_t> plainBytes = WriteStreamed(*plain);
    ASSERT_EQ(bytes.size(), plainBytes.size() + 40);
    EXPECT_TRUE(std::equal(plainBytes.begin(), plainBytes.end(), bytes.begin()));
    const float expected[10] = {0.125f, 0.25f, 0.75f, 1.0f, -3, 9, 40, 20, 0, 1};
    uint8_t expectedBytes[40];
    memcpy(expectedBytes, expected, sizeof(expected));
    EXPECT_EQ(0, memcmp(bytes.data() + plainBytes.size(), expectedBytes, sizeof(expectedBytes)));

    RectTransform* read = Produce<RectTransform>();
    // Clears the dirty mark, so that finding it set at the end proves the reading did it.
    read->GetRect();
    ReadStreamed(*read, bytes);
    EXPECT_EQ(read->GetAnchorMin(), Vector2f(0.125f, 0.25f));
    EXPECT_EQ(read->GetAnchorMax(), Vector2f(0.75f, 1.0f));
    EXPECT_EQ(read->GetAnchoredPosition(), Vector2f(-3, 9));
    EXPECT_EQ(read->GetSizeDelta(), Vector2f(40, 20));
    EXPECT_EQ(read->GetPivot(), Vector2f(0, 1));
    EXPECT_TRUE(read->IsRectDirty());
}

// The stream itself carries no field names; the type tree describes it. Renaming one field in the
// tree makes the same bytes look like data stored under the old name, which the tolerant reader
// then has to map through the rename registered in InitializeClass.
TEST_F(RectTransformTest, TolerantReadingFindsTheOldAnchoredPositionName)
{
    RectTransform* t = Produce<RectTransform>();
    SetAnchorFields(*t);
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    t->VirtualRedirectTransfer(generator);
    const std::vector<uint8_t> bytes = WriteStreamed(*t);

    // Find the Vector2f fields in the tree: five, with meta flag 0x200000.
    std::vector<std::string> names;
    TypeTreeIterator renamed;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.NextSibling())
    {
        if (strcmp(field.Type(), "Vector2f") != 0)
            continue;
        names.push_back(field.Name());
        EXPECT_EQ(field.GetNode().m_MetaFlag & kTransformQuaternionOrVectorMask, kTransformQuaternionOrVectorMask);
        if (strcmp(field.Name(), "m_AnchoredPosition") == 0)
            renamed = field;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta",
                                               "m_Pivot"}));
    ASSERT_FALSE(renamed.IsNull());
    // Done after the names were checked; the bytes written above stay as they are.
    tree.SetName(renamed, "m_Position");

    dynamic_array<uint8_t> data(kMemSerialization);
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader source(data);
    RectTransform* read = Produce<RectTransform>();
    {
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        read->VirtualRedirectTransfer(reader);
        reader.End();
    }
    // The default is (0, 0), so this value shows that the renamed field was found.
    EXPECT_EQ(read->GetAnchoredPosition(), Vector2f(-3, 9));
    EXPECT_EQ(read->GetSizeDelta(), Vector2f(40, 20));
    EXPECT_EQ(read->GetPivot(), Vector2f(0, 1));
    EXPECT_TRUE(read->IsRectDirty());
}

} // namespace
