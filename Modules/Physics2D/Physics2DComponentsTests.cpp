// The 2D colliders, Rigidbody2D and the 2D physics settings by their tables:
// shape building, clamps and checks, old serialized versions, and every
// class written and read back by both readers.
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2Settings.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Written with the type tree of stored, read by the tolerant reader.
template<class Stored, class Target>
void ReadPhysics2DTolerantly(Stored& stored, Target& into)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    const std::vector<uint8_t> written = WriteStreamed(stored);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(written.data(), written.data() + written.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(into);
    reader.End();
}

template<class T>
T& ProducePhysics2D()
{
    Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return *static_cast<T*>(object);
}

class Physics2DComponentsTest : public Physics2DWorldTest
{
protected:
    void TearDown() override
    {
        Physics2DWorldTest::TearDown();
        // Tests change the solver's tuning through the settings: fresh
        // settings put it back.
        m_Settings = &ProducePhysics2D<Physics2DSettings>();
        m_Settings->ApplySolverSettings();
        DestroyObjectHighLevel(m_Settings, true);
    }

    template<class T>
    T& Add(const char* className, Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f))
    {
        GameObject& go = CreateGameObject("Thing", "Transform", nullptr);
        go.QueryTransform()->SetLocalScale(scale);
        m_Objects.push_back(go.GetInstanceID());
        AddComponents(&go, className, nullptr);
        return *go.QueryComponent<T>();
    }
};

TEST_F(Physics2DComponentsTest, ShapesFollowTheirFields)
{
    // Size (0, 0) becomes (0.0001, 0.0001): corners within the weld distance.
    BoxCollider2D& tiny = Add<BoxCollider2D>("BoxCollider2D");
    tiny.m_Size = Vector2f(0.0f, 0.0f);
    tiny.CheckConsistency();
    EXPECT_EQ(tiny.m_Size.x, 0.0001f);
    tiny.Recreate(nullptr);
    EXPECT_TRUE(tiny.GetFixtures().empty());
    EXPECT_EQ(tiny.GetShapeStatus(), Collider2D::kNoShape);

    // Edge radius 0.5 and the default contact offset 0.01.
    BoxCollider2D& rounded = Add<BoxCollider2D>("BoxCollider2D");
    rounded.SetEdgeRadius(0.5f);
    ASSERT_EQ(rounded.GetFixtures().size(), 1u);
    EXPECT_FLOAT_EQ(rounded.GetFixtures()[0]->GetShape()->m_radius, 0.51f);

    // Radius 1 at scale (2, -3): the larger axis.
    CircleCollider2D& circle = Add<CircleCollider2D>("CircleCollider2D", Vector3f(2.0f, -3.0f, 1.0f));
    circle.SetRadius(1.0f);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetFixtures()[0]->GetShape()->m_radius, 3.0f);

    // A point within the weld distance of the previous one is dropped.
    EdgeCollider2D& edge = Add<EdgeCollider2D>("EdgeCollider2D");
    const Vector2f points[] = {Vector2f(0.0f, 0.0f), Vector2f(0.001f, 0.0f), Vector2f(1.0f, 0.0f)};
    ASSERT_TRUE(edge.SetPoints(points, 3));
    ASSERT_EQ(edge.GetFixtures().size(), 1u);
    EXPECT_EQ(static_cast<const rb2ChainShape*>(edge.GetFixtures()[0]->GetShape())->m_count, 2);
    // One point is refused and the old points stay.
    EXPECT_FALSE(edge.SetPoints(points, 1));
    EXPECT_EQ(edge.GetPoints().size(), 3u);
}

TEST_F(Physics2DComponentsTest, ColliderFixturesGoOnTheBodyOrTheGround)
{
    CircleCollider2D& loose = Add<CircleCollider2D>("CircleCollider2D");
    ASSERT_EQ(loose.GetFixtures().size(), 1u);
    EXPECT_EQ(loose.GetFixtures()[0]->GetBody(), PhysicsManager2D::Get()->GetGroundBody());
    EXPECT_EQ(loose.GetAttachedRigidbody(true), nullptr);
    EXPECT_FLOAT_EQ(loose.GetFixtures()[0]->GetFriction(), 0.4f);

    Rigidbody2D& body = Add<Rigidbody2D>("Rigidbody2D");
    AddComponents(&body.GetGameObject(), "CircleCollider2D", nullptr);
    CircleCollider2D& attached = *body.GetGameObject().QueryComponent<CircleCollider2D>();
    ASSERT_EQ(attached.GetFixtures().size(), 1u);
    EXPECT_EQ(attached.GetAttachedRigidbody(false), &body);
    std::vector<Collider2D*> colliders;
    EXPECT_EQ(body.GetAttachedColliders(colliders), 1u);
    EXPECT_TRUE(attached.OverlapPoint(Vector2f(0.2f, 0.0f)));
    EXPECT_FALSE(attached.OverlapPoint(Vector2f(2.0f, 0.0f)));

    // Density counts only with automatic mass on a dynamic body.
    attached.SetDensity(4.0f);
    EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), 1.0f);
    body.m_UseAutoMass = true;
    attached.Recreate(nullptr);
    EXPECT_NEAR(body.GetBody()->GetMass(), 4.0f * 3.14159265f * 0.25f, 1e-4f);
    EXPECT_NEAR(body.m_Mass, body.GetBody()->GetMass(), 1e-6f);
}

TEST_F(Physics2DComponentsTest, MaterialReferencesFallThroughToTheDefaults)
{
    // No material class is registered, so a reference to any object, set on
    // the collider, its body or the settings, leaves friction 0.4 and
    // bounciness 0 on the fixtures.
    BoxCollider2D& box = Add<BoxCollider2D>("BoxCollider2D");
    const auto fixtureMaterial = [&box]() {
        return std::make_pair(box.GetFixtures().front()->GetFriction(), box.GetFixtures().front()->GetRestitution());
    };
    EXPECT_EQ(fixtureMaterial(), std::make_pair(0.4f, 0.0f));
    m_Settings->m_DefaultMaterial = PPtr<Object>(m_Settings);
    box.Recreate(nullptr);
    EXPECT_EQ(fixtureMaterial(), std::make_pair(0.4f, 0.0f));
    AddComponents(&box.GetGameObject(), "Rigidbody2D", nullptr);
    Rigidbody2D& body = *box.GetGameObject().QueryComponent<Rigidbody2D>();
    body.SetMaterial(PPtr<Object>(m_Settings));
    box.m_Material = PPtr<Object>(&body);
    box.ReapplyMaterial();
    EXPECT_EQ(fixtureMaterial(), std::make_pair(0.4f, 0.0f));
    m_Settings->m_DefaultMaterial = PPtr<Object>();
}

TEST_F(Physics2DComponentsTest, ColliderInterestIsCountedPerGameObject)
{
    BoxCollider2D& box = Add<BoxCollider2D>("BoxCollider2D");
    GameObject& go = box.GetGameObject();
    AddComponents(&go, "CircleCollider2D", nullptr);
    CircleCollider2D& circle = *go.QueryComponent<CircleCollider2D>();
    PhysicsManager2D& manager = *PhysicsManager2D::Get();
    EXPECT_EQ(manager.GetColliderInterestCount(go.GetInstanceID()), 2);

    // While one collider stays enabled, moving the object still rebuilds it.
    box.SetEnabled(false);
    EXPECT_EQ(manager.GetColliderInterestCount(go.GetInstanceID()), 1);
    manager.SyncTransforms();
    go.QueryTransform()->SetLocalScaleNotify(Vector3f(2.0f, 2.0f, 1.0f));
    manager.SyncTransforms();
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_FLOAT_EQ(circle.GetFixtures().front()->GetShape()->m_radius, 1.0f);

    circle.SetEnabled(false);
    EXPECT_EQ(manager.GetColliderInterestCount(go.GetInstanceID()), 0);
    box.SetEnabled(true);
    circle.SetEnabled(true);
    EXPECT_EQ(manager.GetColliderInterestCount(go.GetInstanceID()), 2);
}

TEST_F(Physics2DComponentsTest, AutoTilingBoxFollowsTheTiledOutline)
{
    BoxCollider2D& box = Add<BoxCollider2D>("BoxCollider2D");
    SpriteTilingProperty tiled;
    tiled.border = Vector4f(0.25f, 0.25f, 0.25f, 0.25f);
    tiled.pivot = Vector2f(0.5f, 0.5f);
    tiled.oldSize = Vector2f(1.0f, 1.0f);
    tiled.newSize = Vector2f(1.75f, 1.0f);
    tiled.drawMode = 2;
    tiled.adaptiveTilingThreshold = 0.5f;

    // Without auto-tiling the property is stored but the box stays one.
    box.OnSpriteTilingPropertyChange(&tiled);
    EXPECT_EQ(box.GetFixtures().size(), 1u);

    box.m_AutoTiling = true;
    box.Recreate(nullptr);
    ASSERT_GT(box.GetFixtures().size(), 1u);
    float area = 0.0f;
    for (rb2Fixture* fixture : box.GetFixtures())
    {
        const rb2PolygonShape& shape = *static_cast<const rb2PolygonShape*>(fixture->GetShape());
        ASSERT_EQ(shape.m_count, 4);
        for (int i = 0; i < 4; ++i)
        {
            const rb2Vec2& a = shape.m_vertices[i];
            const rb2Vec2& b = shape.m_vertices[(i + 1) % 4];
            area += 0.5f * (a.x * b.y - b.x * a.y);
        }
    }
    EXPECT_NEAR(area, 1.75f, 1e-3f); // the tiles cover the tiled size

    // Draw mode 0: one rectangle again.
    SpriteTilingProperty simple = tiled;
    simple.drawMode = 0;
    box.OnSpriteTilingPropertyChange(&simple);
    EXPECT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.m_SpriteTilingProperty.drawMode, 0);
}

TEST_F(Physics2DComponentsTest, RigidbodyChecksAndMisuse)
{
    Rigidbody2D& body = Add<Rigidbody2D>("Rigidbody2D");
    LogCapture log;
    body.m_BodyType = 3;
    body.CheckConsistency();
    EXPECT_EQ(body.m_BodyType, Rigidbody2D::kDynamic);
    EXPECT_TRUE(log.Contains(LogType_Warning, "body type 3"));

    body.m_UseAutoMass = true;
    body.SetMass(5.0f);
    EXPECT_TRUE(log.Contains(LogType_Warning, "Mass cannot be set on the rigid-body when it is using auto-mass."));
    body.m_UseAutoMass = false;
    body.SetMass(-1.0f);
    EXPECT_EQ(body.m_Mass, 0.0001f);

    body.SetPosition(Vector2f(2.0e7f, -3.0f));
    EXPECT_EQ(body.GetPosition().x, 1000000.0f);
    EXPECT_EQ(body.GetPosition().y, -3.0f);
    body.SetBodyType(Rigidbody2D::kStatic);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    EXPECT_TRUE(body.IsSleeping());
}

TEST_F(Physics2DComponentsTest, FreshSettingsAndTheirChecks)
{
    Physics2DSettings& s = *m_Settings;
    s.Reset();
    EXPECT_EQ(s.m_Gravity.y, -9.81f);
    EXPECT_EQ(s.m_VelocityIterations, 8);
    EXPECT_EQ(s.m_PositionIterations, 3);
    EXPECT_EQ(s.m_LayerCollisionMatrix.size(), 32u);
    EXPECT_EQ(s.m_LayerCollisionMatrix[31], 0xFFFFFFFFu);
    EXPECT_TRUE(s.m_AutoSimulation && s.m_QueriesHitTriggers && s.m_CallbacksOnDisable && s.m_AutoSyncTransforms);
    EXPECT_FALSE(s.m_ChangeStopsCallbacks);
    EXPECT_FLOAT_EQ(rb2_maxRotation, 360.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(rb2_angularSleepTolerance, 2.0f * 0.017453292f);

    LogCapture log;
    EXPECT_FALSE(s.GetIgnoreLayerCollision(3, 32));
    EXPECT_FALSE(s.GetIgnoreLayerCollision(-1, 0));
    EXPECT_EQ(log.Count(LogType_Error, "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"), 2u);
    s.m_LayerCollisionMatrix[3] &= ~(1u << 7);
    EXPECT_TRUE(s.GetIgnoreLayerCollision(3, 7));
    EXPECT_FALSE(s.GetIgnoreLayerCollision(7, 3));
    EXPECT_TRUE(s.IsLayerPairIgnored(7, 3));

    s.m_VelocityIterations = -4;
    s.m_PositionIterations = 0;
    s.m_TimeToSleep = -1.0f;
    s.m_MaxTranslationSpeed = 1e9f;
    s.m_DefaultContactOffset = 5.0f;
    s.CheckConsistency();
    EXPECT_EQ(s.m_VelocityIterations, 1);
    EXPECT_EQ(s.m_PositionIterations, 1);
    EXPECT_EQ(s.m_TimeToSleep, 0.0001f);
    EXPECT_EQ(s.m_MaxTranslationSpeed, 1000000.0f);
    EXPECT_EQ(s.m_DefaultContactOffset, 1.0f);
}

TEST_F(Physics2DComponentsTest, GravityWakesOnlyWhenItIsNotZero)
{
    Rigidbody2D& body = Add<Rigidbody2D>("Rigidbody2D");
    body.SetAsleep(true);
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(body.IsSleeping());
    m_Settings->SetGravity(Vector2f(0.0f, -1.0f));
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_EQ(PhysicsManager2D::Get()->GetWorld()->GetGravity().y, -1.0f);
}

TEST_F(Physics2DComponentsTest, EveryClassRoundTripsThroughBothReaders)
{
    Physics2DSettings& settings = ProducePhysics2D<Physics2DSettings>();
    settings.m_Gravity = Vector2f(0.5f, -2.0f);
    settings.m_ChangeStopsCallbacks = true;
    settings.m_LayerCollisionMatrix[4] = 0x12345678u;
    Rigidbody2D& body = ProducePhysics2D<Rigidbody2D>();
    body.m_BodyType = Rigidbody2D::kKinematic;
    body.m_GravityScale = 0.25f;
    body.m_Constraints = 5;
    BoxCollider2D& box = ProducePhysics2D<BoxCollider2D>();
    box.m_Size = Vector2f(2.0f, 3.0f);
    box.m_IsTrigger = true;
    box.m_Offset = Vector2f(0.5f, 0.0f);
    CircleCollider2D& circle = ProducePhysics2D<CircleCollider2D>();
    circle.m_Radius = 1.5f;
    EdgeCollider2D& edge = ProducePhysics2D<EdgeCollider2D>();
    edge.m_Points = {Vector2f(1.0f, 2.0f), Vector2f(3.0f, 4.0f), Vector2f(5.0f, 6.0f)};
    edge.m_EdgeRadius = 0.125f;

    for (int tolerant = 0; tolerant < 2; ++tolerant)
    {
        SCOPED_TRACE(tolerant ? "tolerant" : "streamed");
        Physics2DSettings& s = ProducePhysics2D<Physics2DSettings>();
        Rigidbody2D& b = ProducePhysics2D<Rigidbody2D>();
        BoxCollider2D& x = ProducePhysics2D<BoxCollider2D>();
        CircleCollider2D& c = ProducePhysics2D<CircleCollider2D>();
        EdgeCollider2D& e = ProducePhysics2D<EdgeCollider2D>();
        if (tolerant)
        {
            ReadPhysics2DTolerantly(settings, s);
            ReadPhysics2DTolerantly(body, b);
            ReadPhysics2DTolerantly(box, x);
            ReadPhysics2DTolerantly(circle, c);
            ReadPhysics2DTolerantly(edge, e);
        }
        else
        {
            ReadStreamed(s, WriteStreamed(settings));
            ReadStreamed(b, WriteStreamed(body));
            ReadStreamed(x, WriteStreamed(box));
            ReadStreamed(c, WriteStreamed(circle));
            ReadStreamed(e, WriteStreamed(edge));
        }
        EXPECT_EQ(s.m_Gravity.x, 0.5f);
        EXPECT_TRUE(s.m_ChangeStopsCallbacks);
        EXPECT_EQ(s.m_LayerCollisionMatrix[4], 0x12345678u);
        EXPECT_EQ(b.m_BodyType, Rigidbody2D::kKinematic);
        EXPECT_EQ(b.m_GravityScale, 0.25f);
        EXPECT_EQ(b.m_Constraints, 5);
        EXPECT_EQ(x.m_Size.y, 3.0f);
        EXPECT_TRUE(x.m_IsTrigger);
        EXPECT_EQ(x.m_Offset.x, 0.5f);
        EXPECT_EQ(c.m_Radius, 1.5f);
        ASSERT_EQ(e.m_Points.size(), 3u);
        EXPECT_EQ(e.m_Points[2].y, 6.0f);
        EXPECT_EQ(e.m_EdgeRadius, 0.125f);
        for (Object* o : std::initializer_list<Object*>{&s, &b, &x, &c, &e})
            DestroyObjectHighLevel(o, true);
    }
    for (Object* o : std::initializer_list<Object*>{&settings, &body, &box, &circle, &edge})
        DestroyObjectHighLevel(o, true);
}

// Old forms, written by hand.
struct Rigidbody2DVersion1
{
    int32_t bodyType = 0;
    bool fixedAngle = true;
    bool isKinematic = true;
    int version = 1;
    const TypeRecord* GetType() const { return TypeOf<Rigidbody2D>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(bodyType, "m_BodyType");
        if (version <= 1)
            transfer.Transfer(fixedAngle, "m_FixedAngle");
        transfer.Transfer(isKinematic, "m_IsKinematic");
        transfer.Align();
    }
};

struct Physics2DSettingsOld
{
    bool raycastsHitTriggers = false;
    bool deleteStopsCallbacks = true;
    std::vector<uint32_t> matrix = {0x1u, 0x2u};
    const TypeRecord* GetType() const { return TypeOf<Physics2DSettings>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(raycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(deleteStopsCallbacks, "m_DeleteStopsCallbacks");
        transfer.Align();
        transfer.Transfer(matrix, "m_LayerCollisionMatrix");
    }
};

TEST_F(Physics2DComponentsTest, OldVersionsConvert)
{
    for (int version : {1, 3})
    {
        SCOPED_TRACE(version);
        Rigidbody2DVersion1 old;
        old.version = version;
        Rigidbody2D& read = ProducePhysics2D<Rigidbody2D>();
        ReadPhysics2DTolerantly(old, read);
        EXPECT_EQ(read.m_BodyType, Rigidbody2D::kKinematic);
        EXPECT_EQ(read.m_Constraints & Rigidbody2D::kFreezeRotation, version == 1 ? Rigidbody2D::kFreezeRotation : 0);
        DestroyObjectHighLevel(&read, true);
    }

    // Old names, and a matrix of two rows grown to 32 with the new rows
    // colliding with everything.
    Physics2DSettingsOld old;
    Physics2DSettings& read = ProducePhysics2D<Physics2DSettings>();
    ReadPhysics2DTolerantly(old, read);
    EXPECT_FALSE(read.m_QueriesHitTriggers);
    EXPECT_TRUE(read.m_ChangeStopsCallbacks);
    ASSERT_EQ(read.m_LayerCollisionMatrix.size(), 32u);
    EXPECT_EQ(read.m_LayerCollisionMatrix[1], 0x2u);
    EXPECT_EQ(read.m_LayerCollisionMatrix[31], 0xFFFFFFFFu);
    EXPECT_TRUE(read.GetIgnoreLayerCollision(1, 0));
    DestroyObjectHighLevel(&read, true);
}
} // namespace
