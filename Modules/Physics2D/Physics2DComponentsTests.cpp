// The 2D colliders, Rigidbody2D and the 2D physics settings by their tables:
// shape building, clamps and checks, old serialized versions, and every
// class written and read back by both readers.
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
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
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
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
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Written with the type tree of stored, read by the tolerant reader.
template<class Stored, class Target>
void ReadPhysics2DTolerantly(Stored& stored, Target& into)
{
    // The type tree and the bytes are both made from stored, so they describe the same layout,
    // while into may have a different one. That lets a hand-written struct stand in for old data:
    // it needs GetType and a Transfer that lists the fields under their stored names.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    const std::vector<uint8_t> written = WriteStreamed(stored);
    // The bytes are copied into the array type the cache reader is built on. The array, the source
    // and the reader are declared in that order, so they are destroyed in reverse and the reader
    // never outlives what it reads from.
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
    // The object belongs to no game object, and Reset gives it its default field values before a
    // test changes some of them. The caller has to get rid of it, either with
    // DestroyObjectHighLevel or by putting its instance ID in m_Objects. The cast is unchecked and
    // relies on the object having been produced from the type of T itself.
    Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return *static_cast<T*>(object);
}

class Physics2DComponentsTest : public Physics2DWorldTest
{
protected:
    // The solver's tuning, such as rb2_polygonRadius and rb2_maxRotation, is held in globals that
    // outlive a test. Without this step the contact offset of 0.05 applied by the settings test
    // would still be in force in later tests, which count on 0.01.
    void TearDown() override
    {
        Physics2DWorldTest::TearDown();
        // Tests change the solver's tuning through the settings: fresh
        // settings put it back.
        m_Settings = &ProducePhysics2D<Physics2DSettings>();
        // Writing the settings' fields does not reach the solver; this call copies them over. It
        // has to come before the object is destroyed on the next line.
        m_Settings->ApplySolverSettings();
        DestroyObjectHighLevel(m_Settings, true);
    }

    // Makes a game object with the given scale, adds one component by its class name and returns
    // it as T. className and T must name the same class, because the result of the query is
    // dereferenced directly.
    template<class T>
    T& Add(const char* className, Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f))
    {
        GameObject& go = CreateGameObject("Thing", "Transform", nullptr);
        // The scale is set before the component is added, so the collider's first build already
        // sees it.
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
    // Writing the field leaves the fixtures as they are. CheckConsistency raises the size to the
    // lower limit, and it takes the Recreate below to build from it. With corners only 0.0001
    // apart nothing can be built, so the collider ends with no fixtures and the status kNoShape.
    tiny.m_Size = Vector2f(0.0f, 0.0f);
    tiny.CheckConsistency();
    EXPECT_EQ(tiny.m_Size.x, 0.0001f);
    tiny.Recreate(nullptr);
    EXPECT_TRUE(tiny.GetFixtures().empty());
    EXPECT_EQ(tiny.GetShapeStatus(), Collider2D::kNoShape);

    // Edge radius 0.5 and the default contact offset 0.01.
    BoxCollider2D& rounded = Add<BoxCollider2D>("BoxCollider2D");
    // The setter rebuilds the fixture by itself, unlike a write to the field. The solver's radius
    // is the edge radius plus the contact offset: 0.5 + 0.01 = 0.51.
    rounded.SetEdgeRadius(0.5f);
    ASSERT_EQ(rounded.GetFixtures().size(), 1u);
    EXPECT_FLOAT_EQ(rounded.GetFixtures()[0]->GetShape()->m_radius, 0.51f);

    // Radius 1 at scale (2, -3): the larger axis.
    CircleCollider2D& circle = Add<CircleCollider2D>("CircleCollider2D", Vector3f(2.0f, -3.0f, 1.0f));
    // The sign of the scale does not count: the larger of |2| and |-3| is 3, so radius 1 becomes
    // 3. No contact offset is added for a circle, whereas the rounded box above has one.
    circle.SetRadius(1.0f);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetFixtures()[0]->GetShape()->m_radius, 3.0f);

    // A point within the weld distance of the previous one is dropped.
    EdgeCollider2D& edge = Add<EdgeCollider2D>("EdgeCollider2D");
    // The second point lies 0.001 from the first and is left out of the chain, which keeps (0, 0)
    // and (1, 0). Only the built shape loses it: the collider still stores all three points, as
    // the last check of this test shows.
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
    // With no Rigidbody2D on the object, the fixture is put on the manager's ground body, and the
    // collider reports no attached body.
    CircleCollider2D& loose = Add<CircleCollider2D>("CircleCollider2D");
    ASSERT_EQ(loose.GetFixtures().size(), 1u);
    EXPECT_EQ(loose.GetFixtures()[0]->GetBody(), PhysicsManager2D::Get()->GetGroundBody());
    EXPECT_EQ(loose.GetAttachedRigidbody(true), nullptr);
    EXPECT_FLOAT_EQ(loose.GetFixtures()[0]->GetFriction(), 0.4f);

    // Here the body exists before the collider is added, so the new circle attaches to it at once.
    // The default radius is 0.5, which is why (0.2, 0) is inside the circle and (2, 0) is outside.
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
    // Automatic mass is still off, so the density of 4 has no effect and the body keeps its mass
    // of 1.
    EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), 1.0f);
    // The flag is written directly, so the mass changes only when the collider is rebuilt on the
    // next line. It is then density times area, 4 * pi * 0.5 * 0.5, about 3.1416, and the body's
    // m_Mass field takes the same value.
    body.m_UseAutoMass = true;
    attached.Recreate(nullptr);
    EXPECT_NEAR(body.GetBody()->GetMass(), 4.0f * 3.14159265f * 0.25f, 1e-4f);
    EXPECT_NEAR(body.m_Mass, body.GetBody()->GetMass(), 1e-6f);
}

TEST_F(Physics2DComponentsTest, ColliderOnItsBodysObjectKeepsItsTilt)
{
    // A box on the body's own object, its Transform turned about x, y and z
    // and scaled: the fixture's corners, carried to the world by the body,
    // are where the Transform puts the box's corners (the tilt about x or y
    // foreshortens the box; the turn about z is the body's own angle).
    struct Case
    {
        const char* name;
        Vector3f euler;  // degrees
        Vector3f scale;
    };
    const Case cases[] = {
        {"tilted 60 degrees about x", Vector3f(60.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)},
        {"tilted about y, turned about z", Vector3f(0.0f, 45.0f, 30.0f), Vector3f(1.0f, 1.0f, 1.0f)},
        {"turned about z and scaled", Vector3f(0.0f, 0.0f, 90.0f), Vector3f(2.0f, 0.5f, 1.0f)},
        {"all three", Vector3f(20.0f, -35.0f, 140.0f), Vector3f(1.5f, 1.0f, 3.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& go = CreateGameObject("Tilted", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        Transform& transform = *go.QueryTransform();
        // The Transform is fully placed before the body and the box are added, so both start from
        // this pose and no later move has to be synchronised first.
        transform.SetPosition(Vector3f(3.0f, -1.0f, 2.0f));
        // 0.017453292 is pi / 180: the cases are written in degrees and the conversion takes
        // radians.
        transform.SetRotation(EulerToQuaternion(c.euler * 0.017453292f));
        transform.SetLocalScale(c.scale);
        AddComponents(&go, "Rigidbody2D", "BoxCollider2D", nullptr);
        BoxCollider2D& box = *go.QueryComponent<BoxCollider2D>();
        box.SetSize(Vector2f(2.0f, 1.0f));
        box.SetOffset(Vector2f(0.25f, 0.0f));
        ASSERT_EQ(box.GetFixtures().size(), 1u);
        const rb2Fixture& fixture = *box.GetFixtures()[0];
        EXPECT_EQ(fixture.GetBody(), go.QueryComponent<Rigidbody2D>()->GetBody());
        const rb2PolygonShape& shape = *static_cast<const rb2PolygonShape*>(fixture.GetShape());
        ASSERT_EQ(shape.m_count, 4);
        // The corners follow from size (2, 1) and offset (0.25, 0): x runs from 0.25 - 1 = -0.75
        // to 0.25 + 1 = 1.25, and y from -0.5 to 0.5.
        const Vector2f corners[4] = {Vector2f(-0.75f, -0.5f), Vector2f(1.25f, -0.5f), Vector2f(1.25f, 0.5f),
                                     Vector2f(-0.75f, 0.5f)};
        for (const Vector2f& corner : corners)
        {
            // The Transform's z is left out of the comparison, because the solver works in the x-y
            // plane. In the first case the 60 degree tilt halves the height: a corner at y = 0.5
            // lands 0.5 * cos 60 = 0.25 above the object's position.
            const Vector3f world = transform.TransformPoint(Vector3f(corner.x, corner.y, 0.0f));
            // The search takes the nearest vertex instead of the one with the same index, so the
            // test does not depend on where the solver's polygon starts or which way round it
            // runs.
            float nearest = 1e9f;
            for (int32_t i = 0; i < shape.m_count; ++i)
            {
                const rb2Vec2 w = fixture.GetBody()->GetWorldPoint(shape.m_vertices[i]);
                nearest = std::min(nearest, std::hypot(w.x - world.x, w.y - world.y));
            }
            EXPECT_LT(nearest, 1e-4f) << "corner " << corner.x << ", " << corner.y;
        }
    }
}

TEST_F(Physics2DComponentsTest, MaterialReferencesFallThroughToTheDefaults)
{
    // No material class is registered, so a reference to any object, set on
    // the collider, its body or the settings, leaves friction 0.4 and
    // bounciness 0 on the fixtures.
    BoxCollider2D& box = Add<BoxCollider2D>("BoxCollider2D");
    // The lambda looks up the first fixture on each call instead of keeping a pointer, since
    // Recreate may replace the fixtures between calls.
    const auto fixtureMaterial = [&box]() {
        return std::make_pair(box.GetFixtures().front()->GetFriction(), box.GetFixtures().front()->GetRestitution());
    };
    EXPECT_EQ(fixtureMaterial(), std::make_pair(0.4f, 0.0f));
    // The settings object serves as a reference that is set but is no material. It is written
    // straight to the field, so the box must be rebuilt before the fixture can show any effect.
    m_Settings->m_DefaultMaterial = PPtr<Object>(m_Settings);
    box.Recreate(nullptr);
    EXPECT_EQ(fixtureMaterial(), std::make_pair(0.4f, 0.0f));
    AddComponents(&box.GetGameObject(), "Rigidbody2D", nullptr);
    Rigidbody2D& body = *box.GetGameObject().QueryComponent<Rigidbody2D>();
    body.SetMaterial(PPtr<Object>(m_Settings));
    // The collider's own reference now points at the body, so all three places hold an object that
    // is no material. As the field is written directly, ReapplyMaterial is what makes the collider
    // look at it.
    box.m_Material = PPtr<Object>(&body);
    box.ReapplyMaterial();
    EXPECT_EQ(fixtureMaterial(), std::make_pair(0.4f, 0.0f));
    // Clears the reference the settings hold to themselves before the fixture is torn down.
    m_Settings->m_DefaultMaterial = PPtr<Object>();
}

TEST_F(Physics2DComponentsTest, ColliderInterestIsCountedPerGameObject)
{
    BoxCollider2D& box = Add<BoxCollider2D>("BoxCollider2D");
    GameObject& go = box.GetGameObject();
    AddComponents(&go, "CircleCollider2D", nullptr);
    CircleCollider2D& circle = *go.QueryComponent<CircleCollider2D>();
    PhysicsManager2D& manager = *PhysicsManager2D::Get();
    // The count is kept for the game object and not for each collider: the box and the circle each
    // add one, and each takes its own one back when disabled.
    EXPECT_EQ(manager.GetColliderInterestCount(go.GetInstanceID()), 2);

    // While one collider stays enabled, moving the object still rebuilds it.
    box.SetEnabled(false);
    EXPECT_EQ(manager.GetColliderInterestCount(go.GetInstanceID()), 1);
    // This first sync takes up whatever is still pending, so the rebuild seen after the second one
    // is due to the scale change alone.
    manager.SyncTransforms();
    go.QueryTransform()->SetLocalScaleNotify(Vector3f(2.0f, 2.0f, 1.0f));
    manager.SyncTransforms();
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    // The default radius of 0.5 at scale 2 gives 1. It would still be 0.5 if disabling the box had
    // ended the interest for the whole object.
    EXPECT_FLOAT_EQ(circle.GetFixtures().front()->GetShape()->m_radius, 1.0f);

    circle.SetEnabled(false);
    EXPECT_EQ(manager.GetColliderInterestCount(go.GetInstanceID()), 0);
    // Enabling again must restore exactly what disabling took away, so the count returns to 2 and
    // not to a higher number.
    box.SetEnabled(true);
    circle.SetEnabled(true);
    EXPECT_EQ(manager.GetColliderInterestCount(go.GetInstanceID()), 2);
}

TEST_F(Physics2DComponentsTest, AutoTilingBoxFollowsTheTiledOutline)
{
    BoxCollider2D& box = Add<BoxCollider2D>("BoxCollider2D");
    // A 1 x 1 sprite with a border of 0.25 on each side is drawn 1.75 wide and 1 high. The height
    // is unchanged, so the tiling repeats along x only.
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

    // The flag is written directly, so the property stored by the earlier call comes into use only
    // with this Recreate.
    box.m_AutoTiling = true;
    box.Recreate(nullptr);
    ASSERT_GT(box.GetFixtures().size(), 1u);
    float area = 0.0f;
    for (rb2Fixture* fixture : box.GetFixtures())
    {
        const rb2PolygonShape& shape = *static_cast<const rb2PolygonShape*>(fixture->GetShape());
        ASSERT_EQ(shape.m_count, 4);
        // This is the shoelace sum: each edge adds half the cross product of its two ends, and a
        // counter-clockwise piece gives a positive area. Since the areas are added piece by piece,
        // overlapping tiles would push the total above 1.75 and gaps would leave it below.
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
    // With auto-tiling on, the message rebuilds the collider itself, so no Recreate is needed
    // here. The new draw mode is stored as well.
    box.OnSpriteTilingPropertyChange(&simple);
    EXPECT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.m_SpriteTilingProperty.drawMode, 0);
}

TEST_F(Physics2DComponentsTest, RigidbodyChecksAndMisuse)
{
    Rigidbody2D& body = Add<Rigidbody2D>("Rigidbody2D");
    LogCapture log;
    // 3 is not a valid body type. The check falls back to dynamic and logs a warning that names
    // the refused value.
    body.m_BodyType = 3;
    body.CheckConsistency();
    EXPECT_EQ(body.m_BodyType, Rigidbody2D::kDynamic);
    EXPECT_TRUE(log.Contains(LogType_Warning, "body type 3"));

    body.m_UseAutoMass = true;
    // While automatic mass is on, the mass is worked out from the colliders, so setting it by hand
    // only earns a warning. The flag is switched off again below so that the clamp of SetMass can
    // be tested.
    body.SetMass(5.0f);
    EXPECT_TRUE(log.Contains(LogType_Warning, "Mass cannot be set on the rigid-body when it is using auto-mass."));
    body.m_UseAutoMass = false;
    body.SetMass(-1.0f);
    EXPECT_EQ(body.m_Mass, 0.0001f);
    // Stored or set values that are not numbers never reach the solver.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A comparison with NaN is false, so a plain range test can let one through. Each field has
    // its own replacement: the mass goes to its lower limit of 0.0001, the drag to 0 and the
    // gravity scale to 1.
    body.m_Mass = nan;
    body.m_LinearDrag = nan;
    body.m_GravityScale = nan;
    body.CheckConsistency();
    EXPECT_EQ(body.m_Mass, 0.0001f);
    EXPECT_EQ(body.m_LinearDrag, 0.0f);
    EXPECT_EQ(body.m_GravityScale, 1.0f);
    // Both fields already hold their replacement values, so these checks prove that no NaN is
    // stored but do not tell a refused value from a replaced one.
    body.SetMass(nan);
    body.SetGravityScale(nan);
    EXPECT_EQ(body.m_Mass, 0.0001f);
    EXPECT_EQ(body.m_GravityScale, 1.0f);

    // Positions are limited on each axis separately: x is cut from 2e7 to 1e6, while y = -3 is
    // within range and stays.
    body.SetPosition(Vector2f(2.0e7f, -3.0f));
    EXPECT_EQ(body.GetPosition().x, 1000000.0f);
    EXPECT_EQ(body.GetPosition().y, -3.0f);
    // A static body does not move, so it must report zero velocity and count as asleep right after
    // the change.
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
    // The matrix has one 32-bit row for each of the 32 layers. A set bit means that the two layers
    // collide, so fresh rows are all ones.
    EXPECT_EQ(s.m_LayerCollisionMatrix.size(), 32u);
    EXPECT_EQ(s.m_LayerCollisionMatrix[31], 0xFFFFFFFFu);
    EXPECT_TRUE(s.m_AutoSimulation && s.m_QueriesHitTriggers && s.m_CallbacksOnDisable && s.m_AutoSyncTransforms);
    EXPECT_FALSE(s.m_ChangeStopsCallbacks);
    // These are the solver's own globals and not fields of the settings. They hold radians, so the
    // defaults of 360 and 2 degrees show up multiplied by pi / 180.
    EXPECT_FLOAT_EQ(rb2_maxRotation, 360.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(rb2_angularSleepTolerance, 2.0f * 0.017453292f);

    LogCapture log;
    // Layers run from 0 to 31. A number outside that range on either side answers false and logs
    // one error, hence the count of 2 after these two calls.
    EXPECT_FALSE(s.GetIgnoreLayerCollision(3, 32));
    EXPECT_FALSE(s.GetIgnoreLayerCollision(-1, 0));
    EXPECT_EQ(log.Count(LogType_Error, "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"), 2u);
    // Clears bit 7 in row 3 and leaves bit 3 in row 7 set, so the matrix is no longer symmetric.
    // GetIgnoreLayerCollision reads just the row of its first argument and answers differently for
    // (3, 7) and (7, 3); IsLayerPairIgnored finds the cleared bit from either side.
    s.m_LayerCollisionMatrix[3] &= ~(1u << 7);
    EXPECT_TRUE(s.GetIgnoreLayerCollision(3, 7));
    EXPECT_FALSE(s.GetIgnoreLayerCollision(7, 3));
    EXPECT_TRUE(s.IsLayerPairIgnored(7, 3));

    // Values on both sides of the ranges: the iteration counts rise to 1, the sleep time rises to
    // 0.0001, and the speed and the contact offset fall to their upper limits of 1000000 and 1.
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

    // Values that are not numbers take the lower bound.
    s.m_DefaultContactOffset = std::numeric_limits<float>::quiet_NaN();
    // The sign of a NaN must not matter, so a negated one is checked beside the plain one.
    s.m_BaumgarteScale = -std::numeric_limits<float>::quiet_NaN();
    s.CheckConsistency();
    EXPECT_EQ(s.m_DefaultContactOffset, 0.0001f);
    EXPECT_EQ(s.m_BaumgarteScale, 0.0001f);

    // Applied, the angles become radians and the limits get their squares
    // (90 degrees: 1.5707963).
    s.m_MaxRotationSpeed = 90.0f;
    s.m_MaxTranslationSpeed = 4.0f;
    s.m_MaxAngularCorrection = 90.0f;
    s.m_DefaultContactOffset = 0.05f;
    // The solver's globals change here and not when the fields are written. 4 squared is exactly
    // 16 in float, so that check can ask for equality, while the values derived from pi are
    // compared with a tolerance.
    s.ApplySolverSettings();
    EXPECT_FLOAT_EQ(rb2_maxRotation, 1.5707963f);
    EXPECT_FLOAT_EQ(rb2_maxRotationSquared, 1.5707963f * 1.5707963f);
    EXPECT_EQ(rb2_maxTranslationSquared, 16.0f);
    EXPECT_FLOAT_EQ(rb2_maxAngularCorrection, 1.5707963f);
    EXPECT_EQ(rb2_polygonRadius, 0.05f);
}

TEST_F(Physics2DComponentsTest, GravityWakesOnlyWhenItIsNotZero)
{
    Rigidbody2D& body = Add<Rigidbody2D>("Rigidbody2D");
    // The body is put to sleep first so that waking can be observed. Zero gravity gives a resting
    // body no reason to move and leaves it asleep; (0, -1) wakes it and is passed on to the
    // solver's world.
    body.SetAsleep(true);
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(body.IsSleeping());
    m_Settings->SetGravity(Vector2f(0.0f, -1.0f));
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_EQ(PhysicsManager2D::Get()->GetWorld()->GetGravity().y, -1.0f);
}

TEST_F(Physics2DComponentsTest, EveryClassRoundTripsThroughBothReaders)
{
    // The sources are given values that differ from the defaults, so a field that a reader skips
    // shows up as a failure. Matrix row 4, for example, would otherwise come back as 0xFFFFFFFF.
    // The fractions, such as 0.25 and 0.125, are exact in binary, so the checks can compare for
    // equality.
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
        // Each pass reads into new objects. Reusing those of the first pass would let the second
        // succeed on values that were already there.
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
        // An assertion and not an expectation, because the next check indexes the third point and
        // must not run on a shorter list.
        ASSERT_EQ(e.m_Points.size(), 3u);
        EXPECT_EQ(e.m_Points[2].y, 6.0f);
        EXPECT_EQ(e.m_EdgeRadius, 0.125f);
        // The targets are destroyed inside the loop; the sources live on until after it, because
        // both passes read from them.
        for (Object* o : std::initializer_list<Object*>{&s, &b, &x, &c, &e})
            DestroyObjectHighLevel(o, true);
    }
    for (Object* o : std::initializer_list<Object*>{&settings, &body, &box, &circle, &edge})
        DestroyObjectHighLevel(o, true);
}

// Old forms, written by hand.
struct Rigidbody2DVersion1
{
    // isKinematic is set and must come out as body type kKinematic. fixedAngle is written for
    // version 1 only and must come out as the constraint kFreezeRotation.
    int32_t bodyType = 0;
    bool fixedAngle = true;
    bool isKinematic = true;
    // The version is a field so that one struct can write both forms the test needs, 1 and 3.
    int version = 1;
    // Names the real class, so the type tree made from this struct describes a Rigidbody2D and not
    // a type of its own.
    const TypeRecord* GetType() const { return TypeOf<Rigidbody2D>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(bodyType, "m_BodyType");
        // Version 3 data has no m_FixedAngle, so nothing there can freeze the rotation, and the
        // test expects the constraint bit to be clear.
        if (version <= 1)
            transfer.Transfer(fixedAngle, "m_FixedAngle");
        transfer.Transfer(isKinematic, "m_IsKinematic");
        // Pads the stream after the single-byte flags. The writer and the tree generator both run
        // this method, so the padding is the same in the bytes and in the tree.
        transfer.Align();
    }
};

struct Physics2DSettingsOld
{
    // Both flags are the opposite of the defaults of the fields they are read into:
    // m_QueriesHitTriggers starts as true and m_ChangeStopsCallbacks as false. If an old name were
    // not recognised, the default would stay and the test would fail.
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
        // The two flags take two bytes, so the stream is padded before the matrix that follows
        // them.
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
        // The same struct gives opposite results: version 1 carries the fixed angle and must
        // freeze the rotation, version 3 does not carry it and must leave the bit at 0.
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
    // Row 1 was stored as 0x2, so only bit 1 is set and layer 1 ignores layer 0. The stored rows
    // are thus kept as they are, and only the added rows 2 to 31 are filled with ones.
    EXPECT_TRUE(read.GetIgnoreLayerCollision(1, 0));
    DestroyObjectHighLevel(&read, true);
}

// Clipper's area of subject combined with clip under the fill rules (closed
// paths, coordinates scaled by 2^20 before Clipper rounds them).
typedef std::vector<std::vector<Vector2f>> PolygonTestPaths;
// Serves as an independent measure of area for the polygon tests. The fill rules decide what
// counts as inside: even-odd turns a path within another into a hole, non-zero simply merges
// pieces that run the same way round.
double PolygonTestClipperArea(const PolygonTestPaths& subject, const PolygonTestPaths& clip, ClipperLib::ClipType type,
                              ClipperLib::PolyFillType subjectFill,
                              ClipperLib::PolyFillType clipFill = ClipperLib::pftEvenOdd)
{
    // One unit becomes 1048576 integer steps, so rounding moves a point by less than a millionth
    // of a unit. Areas grow by the square of the scale, which is why the result is divided by it
    // twice.
    const double scale = 1 << 20;
    ClipperLib::Clipper clipper;
    const auto add = [&](const PolygonTestPaths& paths, ClipperLib::PolyType kind) {
        for (const std::vector<Vector2f>& path : paths)
        {
            ClipperLib::Path integer;
            for (const Vector2f& p : path)
                integer.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(p.x * scale)),
                                                       ClipperLib::cInt(std::llround(p.y * scale))));
            // The last argument marks the path as closed, so the first point is not repeated at
            // the end.
            clipper.AddPath(integer, kind, true);
        }
    };
    add(subject, ClipperLib::ptSubject);
    add(clip, ClipperLib::ptClip);
    ClipperLib::Paths solution;
    clipper.Execute(type, solution, subjectFill, clipFill);
    double area = 0.0;
    // Clipper's areas are signed, and in a solution holes run the opposite way to outer paths.
    // Adding them up gives the net area: a 6 x 6 square with a 2 x 2 hole gives 36 - 4 = 32.
    for (const ClipperLib::Path& path : solution)
        area += ClipperLib::Area(path);
    return area / (scale * scale);
}

// The polygon fixtures' corners, each piece also checked for convexity and
// the solver's corner limit.
PolygonTestPaths PolygonTestPieces(const Collider2D& collider, size_t& badPieces)
{
    // badPieces is set anew on each call, so the caller need not clear it. A bad piece is counted
    // and still returned, so the area checks that follow see the fixtures as they are.
    PolygonTestPaths pieces;
    badPieces = 0;
    for (const rb2Fixture* fixture : collider.GetFixtures())
    {
        const rb2PolygonShape* shape = static_cast<const rb2PolygonShape*>(fixture->GetShape());
        std::vector<Vector2f>& piece = pieces.emplace_back();
        for (int32_t i = 0; i < shape->m_count; ++i)
            piece.push_back(Vector2f(shape->m_vertices[i].x, shape->m_vertices[i].y));
        bool convex = fixture->GetType() == rb2Shape::e_polygon && shape->m_count >= 3 && shape->m_count <= 8;
        // Every corner must turn strictly left: for (0, 0), (1, 0), (1, 1) the cross product is 1
        // * 1 - 0 * 0 = 1. Three points in a line give 0 and count as bad, as does a clockwise
        // piece. The loop stops at the first failure and is skipped if the corner count was
        // already wrong.
        for (size_t i = 0; convex && i < piece.size(); ++i)
        {
            const Vector2f& a = piece[i];
            const Vector2f& b = piece[(i + 1) % piece.size()];
            const Vector2f& c = piece[(i + 2) % piece.size()];
            convex = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) > 0.0f;
        }
        badPieces += convex ? 0 : 1;
    }
    return pieces;
}

TEST_F(Physics2DComponentsTest, PolygonPiecesMatchTheEvenOddUnion)
{
    struct Case
    {
        const char* name;
        PolygonTestPaths paths;
        // The oracle takes this many paths from the front of the list, so a path that is expected
        // to be dropped must come last in its case.
        size_t keptPaths; // paths the oracle counts (a far path is dropped)
        bool builds;
    };
    std::vector<Vector2f> circle;
    // 0.31415927 is 2 * pi / 20, a step of 18 degrees. Twenty corners are more than the eight one
    // fixture may have, so the circle has to be cut into several pieces.
    for (int k = 0; k < 20; ++k)
        circle.push_back(Vector2f(3.0f * std::cos(float(k) * 0.31415927f), 3.0f * std::sin(float(k) * 0.31415927f)));
    const Case cases[] = {
        {"L of six points", {{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}}, 1, true},
        {"square with a square hole", {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}}, 2, true},
        {"overlap of two paths is empty", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}}, 2, true},
        {"20-point circle", {circle}, 1, true},
        {"far point drops its path only", {{{0, 0}, {2, 0}, {2, 2}}, {{1, 1}, {1000000, 0}, {1, 3}}}, 1, true},
        {"all points within the weld tolerance", {{{0, 0}, {0.001f, 0}, {0.001f, 0.001f}}}, 0, false},
    };
    // Off the origin, rotated and scaled unevenly: the relative matrix is
    // the collider's world matrix on the ground body.
    const Vector3f position(1.0f, -2.0f, 0.0f), scale(2.0f, 0.5f, 1.0f);
    // 30 degrees in radians. The scale factors 2 and 0.5 multiply to 1, so placing a shape keeps
    // its area: the L stays at 4 + 3 = 7, and the two overlapping squares at 16 + 16 - 2 * 4 = 24.
    const float angle = 0.5235988f;
    // Scales first, then rotates, then moves. Since the scale is uneven, swapping the first two
    // steps would give a sheared shape that no longer matches the collider.
    const auto place = [&](const Vector2f& p) {
        const float x = p.x * scale.x, y = p.y * scale.y;
        return Vector2f(x * std::cos(angle) - y * std::sin(angle) + position.x,
                        x * std::sin(angle) + y * std::cos(angle) + position.y);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PolygonCollider2D& collider = Add<PolygonCollider2D>("PolygonCollider2D", scale);
        Transform& transform = *collider.GetGameObject().QueryTransform();
        // The collider has already been built once by Add. The new position and rotation take
        // effect in the rebuild that OnPathsChanged starts below.
        transform.SetLocalPositionRotationScale(position, AxisAngleToQuaternion(Vector3f(0, 0, 1), angle), scale);
        Polygon2D polygon;
        polygon.SetPathCount(c.paths.size());
        for (size_t j = 0; j < c.paths.size(); ++j)
        {
            Polygon2D::Path path;
            path.assign(c.paths[j].data(), c.paths[j].data() + c.paths[j].size());
            polygon.SetPath(int32_t(j), path);
        }
        // Assigning the polygon does not touch the fixtures; OnPathsChanged has to follow.
        collider.m_Points = polygon;
        collider.OnPathsChanged();
        PolygonTestPaths oracle;
        // The oracle is placed by this test's own arithmetic and not by the Transform, so a wrong
        // matrix in the collider cannot cancel out in the comparison.
        for (size_t i = 0; i < c.keptPaths; ++i)
        {
            std::vector<Vector2f>& placed = oracle.emplace_back();
            for (const Vector2f& p : c.paths[i])
                placed.push_back(place(p));
        }
        size_t bad = 0;
        const PolygonTestPaths pieces = PolygonTestPieces(collider, bad);
        EXPECT_EQ(bad, 0u);
        // For a shape that cannot be built, having no pieces is the whole expectation; the area
        // checks below need at least one.
        if (!c.builds)
        {
            EXPECT_TRUE(pieces.empty());
            continue;
        }
        ASSERT_FALSE(pieces.empty());
        const double expected = PolygonTestClipperArea(oracle, {}, ClipperLib::ctUnion, ClipperLib::pftEvenOdd);
        double sum = 0.0;
        // Each piece is measured alone, so an area covered by two pieces counts twice in the sum
        // but once in the union that is checked next.
        for (const std::vector<Vector2f>& piece : pieces)
            sum += PolygonTestClipperArea({piece}, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero);
        // Pieces neither overlap nor leave the region (no piece crosses a
        // hole): their sum, their union and the oracle agree, and what lies
        // in exactly one of the two is nothing.
        EXPECT_NEAR(sum, expected, 1e-4);
        EXPECT_NEAR(PolygonTestClipperArea(pieces, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero), expected, 1e-4);
        EXPECT_NEAR(PolygonTestClipperArea(pieces, oracle, ClipperLib::ctXor, ClipperLib::pftNonZero), 0.0, 1e-4);
    }
}

TEST_F(Physics2DComponentsTest, PolygonTiledOutlineIsUnitedBeforeTheCut)
{
    // The unit square of a 1 x 1 sprite drawn at a larger size: the tiles of
    // its outline united cover the drawn rectangle (areas by hand).
    struct Case
    {
        const char* name;
        int32_t drawMode;
        Vector4f border;
        Vector2f newSize;
        double area;
    };
    // The expected areas are those of the drawn rectangles, 3 * 1 and 2 * 2. They do not depend on
    // how the tiles are cut, so the same checks serve both draw modes.
    const Case cases[] = {
        {"continuous, borderless, 3 x 1", 2, Vector4f(0, 0, 0, 0), Vector2f(3, 1), 3.0},
        {"sliced 2 x 2", 1, Vector4f(0.25f, 0.25f, 0.25f, 0.25f), Vector2f(2, 2), 4.0},
    };
    const Vector2f square[4] = {Vector2f(-0.5f, -0.5f), Vector2f(0.5f, -0.5f), Vector2f(0.5f, 0.5f), Vector2f(-0.5f, 0.5f)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PolygonCollider2D& collider = Add<PolygonCollider2D>("PolygonCollider2D");
        SpriteTilingProperty tiling;
        tiling.border = c.border;
        tiling.pivot = Vector2f(0.5f, 0.5f);
        tiling.oldSize = Vector2f(1, 1);
        tiling.newSize = c.newSize;
        tiling.drawMode = c.drawMode;
        // The flag and the tiling are in place before SetPoints, whose rebuild then uses both.
        collider.m_AutoTiling = true;
        collider.OnSpriteTilingPropertyChange(&tiling);
        collider.SetPoints(square, 4);
        size_t bad = 0;
        const PolygonTestPaths pieces = PolygonTestPieces(collider, bad);
        EXPECT_EQ(bad, 0u);
        double sum = 0.0;
        for (const std::vector<Vector2f>& piece : pieces)
            sum += PolygonTestClipperArea({piece}, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero);
        // The sum and the union must both equal the drawn area. If the tiles were cut before being
        // united, any overlap would raise the sum alone.
        EXPECT_NEAR(sum, c.area, 1e-4);
        EXPECT_NEAR(PolygonTestClipperArea(pieces, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero), c.area, 1e-4);
        // Auto-tiling off: the square alone.
        collider.m_AutoTiling = false;
        // The flag was written directly, so the rebuild has to be asked for. One convex square of
        // four corners fits into a single fixture.
        collider.OnPathsChanged();
        EXPECT_EQ(collider.GetFixtures().size(), 1u);
    }
}

TEST_F(Physics2DComponentsTest, TiledPolygonWithAFarPointLoadsWithoutItsPath)
{
    // An auto-tiled collider read from data whose second path reaches far
    // beyond what the union's integer coordinates hold: that path is left
    // out (the first still builds its three tiles); one that is far in
    // every point leaves nothing to unite and the collider has no shape.
    struct Case
    {
        const char* name;
        // Used as one corner of a triangle whose other two corners are near the origin, or as the
        // start of a path that is far in every point.
        Vector2f far;
        bool keepSquare;
        double area;
    };
    const Case cases[] = {
        {"one far point beside a square", Vector2f(5e11f, 0.0f), true, 3.0},
        {"the largest float", Vector2f(3.4028235e38f, -3.4028235e38f), true, 3.0},
        {"nothing but far points", Vector2f(-5e11f, 5e11f), false, 0.0},
    };
    const Vector2f square[4] = {Vector2f(-0.5f, -0.5f), Vector2f(0.5f, -0.5f), Vector2f(0.5f, 0.5f), Vector2f(-0.5f, 0.5f)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fields as the data holds them, set without a rebuild, then
        // the collider's stored form read back and awoken as a scene load
        // does.
        PolygonCollider2D& collider = Add<PolygonCollider2D>("PolygonCollider2D");
        // From here to the last SetPath the fields are written without telling the collider, so
        // nothing is built from them before the stored form is read back.
        collider.m_AutoTiling = true;
        collider.m_SpriteTilingProperty.pivot = Vector2f(0.5f, 0.5f);
        collider.m_SpriteTilingProperty.oldSize = Vector2f(1, 1);
        collider.m_SpriteTilingProperty.newSize = Vector2f(3, 1);
        collider.m_SpriteTilingProperty.drawMode = 2;
        const Vector2f farTriangle[3] = {Vector2f(0.0f, 0.0f), c.far, Vector2f(0.0f, 0.25f)};
        // The points are 1e11 apart, a distance that still registers in a float of this size, so
        // they remain three different points. The path is used in the last case only.
        const Vector2f farOnly[3] = {c.far, Vector2f(c.far.x, c.far.y + 1e11f), Vector2f(c.far.x + 1e11f, c.far.y)};
        collider.m_Points.SetPathCount(c.keepSquare ? 2 : 1);
        Polygon2D::Path path(kMemDefault);
        if (c.keepSquare)
        {
            path.assign(square, square + 4);
            collider.m_Points.SetPath(0, path);
            path.assign(farTriangle, farTriangle + 3);
            collider.m_Points.SetPath(1, path);
        }
        else
        {
            path.assign(farOnly, farOnly + 3);
            collider.m_Points.SetPath(0, path);
        }
        // The stored bytes are complete before the read starts, so the collider can be written and
        // read back into itself.
        ReadStreamed(collider, WriteStreamed(collider));
        // The checks run on the fields that were read, and only then does the awake call build the
        // shape from them.
        collider.CheckConsistency();
        collider.AwakeAfterLoad(3);
        // If auto-tiling were not active, the union of tiles would be skipped and the case would
        // not test what it is meant to.
        ASSERT_TRUE(collider.IsAutoTilingActive());
        size_t bad = 0;
        const PolygonTestPaths pieces = PolygonTestPieces(collider, bad);
        EXPECT_EQ(bad, 0u);
        // An area of 0 marks the case that builds nothing: it must end with no fixtures and the
        // status kNoShape instead of an area of zero.
        if (c.area > 0.0)
            EXPECT_NEAR(PolygonTestClipperArea(pieces, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero), c.area, 1e-4);
        else
        {
            EXPECT_TRUE(collider.GetFixtures().empty());
            EXPECT_EQ(collider.GetShapeStatus(), Collider2D::kNoShape);
        }
    }
}

// The polygon collider's paths under their former field name.
struct PolygonColliderOldPaths
{
    struct Paths
    {
        // One path with a distinctive middle point, (5, 7). The accessor test looks for that 7 to
        // prove that the values arrived under the old name.
        std::vector<std::vector<Vector2f>> m_Paths = {{Vector2f(0, 0), Vector2f(5, 7), Vector2f(9, 0)}};
        // Gives the nested value the type name Polygon2D in the tree, so that apart from the
        // field's name it looks like the type the collider holds.
        static const char* GetTypeString() { return "Polygon2D"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Paths, "m_Paths");
        }
    } poly;
    const TypeRecord* GetType() const { return TypeOf<PolygonCollider2D>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // m_Poly is the old name of the field. No version is set here, so the name is what the
        // reader has to go by.
        transfer.Transfer(poly, "m_Poly");
    }
};

TEST_F(Physics2DComponentsTest, PolygonSliversAreDroppedWithStatus2)
{
    // A star of 100 tips (the benchmark's): its long edges cross many sweep
    // lines, and some pieces come out thinner than the weld tolerance. They
    // are dropped; what remains is convex and covers the star but for them.
    std::vector<Vector2f> star;
    // Even points lie at radius 10 and odd ones at radius 6, with a step of 2 * pi / 200, or 1.8
    // degrees. That makes 100 tips.
    for (int k = 0; k < 200; ++k)
        star.push_back(Vector2f((k % 2 == 0 ? 10.0f : 6.0f) * std::cos(float(k) * 0.031415927f),
                                (k % 2 == 0 ? 10.0f : 6.0f) * std::sin(float(k) * 0.031415927f)));
    PolygonCollider2D& collider = Add<PolygonCollider2D>("PolygonCollider2D");
    collider.SetPoints(star.data(), star.size());
    EXPECT_EQ(collider.GetShapeStatus(), Collider2D::kSomeShapesDropped);
    size_t bad = 0;
    const PolygonTestPaths pieces = PolygonTestPieces(collider, bad);
    EXPECT_EQ(bad, 0u);
    const double expected = PolygonTestClipperArea({star}, {}, ClipperLib::ctUnion, ClipperLib::pftEvenOdd);
    // The tolerance is a share of the area because the dropped slivers are really missing. The
    // star measures 200 * 0.5 * 10 * 6 * sin 1.8 degrees, about 188.5, so roughly 0.19 may differ.
    EXPECT_NEAR(PolygonTestClipperArea(pieces, {star}, ClipperLib::ctXor, ClipperLib::pftNonZero), 0.0, 1e-3 * expected);
    // Keeps the cut from breaking the star of 200 points into too many fixtures.
    EXPECT_LT(pieces.size(), 300u);
}

TEST_F(Physics2DComponentsTest, PolygonPathAccessorsAndFitting)
{
    // Added without a renderer: the unit pentagon, first point straight up.
    PolygonCollider2D& collider = Add<PolygonCollider2D>("PolygonCollider2D");
    ASSERT_EQ(collider.GetPolygon().GetPathCount(), 1u);
    // This reference points into the collider's polygon, so it is used only here, before the paths
    // are replaced further down.
    const Polygon2D::Path& pentagon = collider.GetPolygon().GetPath(0);
    ASSERT_EQ(pentagon.size(), 5u);
    EXPECT_NEAR(pentagon[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(pentagon[0].y, 1.0f, 1e-6f);
    // The points go round counter-clockwise in steps of 72 degrees: the second is (-sin 72, cos
    // 72), about (-0.951, 0.309).
    EXPECT_NEAR(pentagon[1].x, -0.95105652f, 1e-6f);
    EXPECT_NEAR(pentagon[1].y, 0.30901699f, 1e-6f);
    EXPECT_FALSE(collider.GetFixtures().empty());

    // Path 1 of a one-path collider is refused by the polygon; the collider
    // still rebuilds. A negative index changes nothing.
    const Vector2f triangle[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    {
        LogCapture log;
        // The result is true although the polygon refused the path. It tells that the index was
        // not negative, not that the path was stored, so the log and the path count are checked
        // too.
        EXPECT_TRUE(collider.SetPath(1, triangle, 3));
        EXPECT_TRUE(log.Contains(LogType_Error, "Failed setting path. Index is out of bounds."));
    }
    EXPECT_EQ(collider.GetPolygon().GetPathCount(), 1u);
    EXPECT_FALSE(collider.SetPath(-1, triangle, 3));
    EXPECT_EQ(collider.GetPolygon().GetPath(0).size(), 5u);

    // Index 0 of an empty collider makes the first path; the first path of
    // two is what the accessor answers; a non-finite point becomes (0, 0).
    collider.m_Points.Clear();
    collider.OnPathsChanged();
    EXPECT_TRUE(collider.GetFixtures().empty());
    EXPECT_EQ(collider.GetShapeStatus(), Collider2D::kNoShape);
    EXPECT_EQ(collider.GetFirstPath(), nullptr);
    // The middle point has a NaN in x only, yet the whole point is replaced. The path becomes (2,
    // 2), (0, 0), (3, 2), which still encloses an area and builds one fixture.
    const Vector2f withNaN[3] = {Vector2f(2, 2), Vector2f(std::nanf(""), 3), Vector2f(3, 2)};
    EXPECT_TRUE(collider.SetPath(0, withNaN, 3));
    // Adds an empty second path. The accessor must still answer path 0 with its three points, and
    // the later message must leave this second path in place.
    collider.m_Points.SetPathCount(2);
    ASSERT_NE(collider.GetFirstPath(), nullptr);
    ASSERT_EQ(collider.GetFirstPath()->size(), 3u);
    EXPECT_EQ((*collider.GetFirstPath())[1].x, 0.0f);
    EXPECT_EQ(collider.GetFixtures().size(), 1u);

    // "OnSetPolygon2D": path 0 becomes the polygon's first path.
    Polygon2D fitted;
    fitted.SetPoints(triangle, 3);
    MessageData message;
    // The data is passed along with its type, which has to match what the receiver expects of this
    // message. The polygon is a local variable and only needs to last for the send.
    message.SetData(&fitted, &NonObjectTypes::s_Polygon2D);
    collider.GetGameObject().SendMessageAny(kOnSetPolygon2D, &message);
    ASSERT_EQ(collider.GetFirstPath()->size(), 3u);
    EXPECT_EQ((*collider.GetFirstPath())[1].x, 1.0f);
    EXPECT_EQ(collider.GetPolygon().GetPathCount(), 2u);

    // Stored and read back by both readers, and under the old field name.
    collider.m_Points.SetPath(1, collider.m_Points.GetPath(0));
    PolygonCollider2D& streamed = ProducePhysics2D<PolygonCollider2D>();
    ReadStreamed(streamed, WriteStreamed(collider));
    PolygonCollider2D& tolerant = ProducePhysics2D<PolygonCollider2D>();
    ReadPhysics2DTolerantly(collider, tolerant);
    PolygonColliderOldPaths old;
    PolygonCollider2D& renamed = ProducePhysics2D<PolygonCollider2D>();
    ReadPhysics2DTolerantly(old, renamed);
    for (PolygonCollider2D* read : {&streamed, &tolerant})
    {
        ASSERT_EQ(read->GetPolygon().GetPathCount(), 2u);
        EXPECT_EQ(read->GetPolygon().GetPath(1).size(), 3u);
        EXPECT_EQ(read->GetPolygon().GetPath(1)[2].y, 1.0f);
    }
    ASSERT_EQ(renamed.GetPolygon().GetPathCount(), 1u);
    // The 7 comes from the old struct's middle point. The single path also shows that the default
    // pentagon was replaced and not added to.
    EXPECT_EQ(renamed.GetPolygon().GetPath(0)[1].y, 7.0f);
    for (Object* o : std::initializer_list<Object*>{&streamed, &tolerant, &renamed})
        DestroyObjectHighLevel(o, true);
}

// What a fitting collider finds on its game object.
enum class FitRenderer2D
{
    kNone,
    kBounds,      // a plain renderer, local box centre (0.5, 1), extents (1, 2)
    kThinBounds,  // a plain renderer, x extent 1e-5, y extent 1
    kSprite,      // a 2 x 1 sprite, pivot at (1/4, 3/4), flipped on x and y
    kSlicedSprite, // the same sprite drawn sliced at 4 x 4
    kEmptySprite, // a sprite renderer without a sprite
};

// One row gives the renderer as input and the expected fields of the three colliders after they
// were added. boxDrawMode tells whether the renderer's tiling reached the box, and the edge is
// expected to have exactly two points.
struct ColliderFitCase
{
    const char* name;
    FitRenderer2D renderer;
    Vector2f boxSize, boxOffset;
    int32_t boxDrawMode;
    float radius;
    Vector2f circleOffset;
    Vector2f edgeFrom, edgeTo;
};

class ColliderFitTest : public Physics2DComponentsTest
{
protected:
    // A game object with the case's renderer, then the three colliders added.
    GameObject& FittedObject(FitRenderer2D kind)
    {
        GameObject& go = CreateGameObject("Fitted", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        if (kind == FitRenderer2D::kBounds || kind == FitRenderer2D::kThinBounds)
        {
            // The boxes are given as centre and extents, which are half sizes: extents (1, 2) mean
            // a box of 2 x 4. The thin one is 0.00002 wide, below the smallest box size of 0.0001.
            const AABB local = kind == FitRenderer2D::kBounds ? AABB(Vector3f(0.5f, 1.0f, -1.0f), Vector3f(1.0f, 2.0f, 0.25f))
                                                              : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1e-5f, 1.0f, 0.0f));
            RecordingTestRenderer* renderer = static_cast<RecordingTestRenderer*>(
                ObjectFactoryHelper<RecordingTestRenderer>::Create(kMemBaseObject, kCreateObjectDefault));
            // The test renderer comes from the factory helper and not from Object::Produce, so it
            // is given its instance ID here, before it is added to the game object.
            Object::AllocateInstanceIDAndRegister(renderer);
            renderer->SetTestLocalBounds(local);
            go.AddComponentInternal(renderer);
            renderer->SetTransformInfo(go.QueryTransform()->GetLocalToWorldMatrix(), AABB::zero, local, 0, 0);
        }
        else if (kind != FitRenderer2D::kNone)
        {
            SpriteRenderer* renderer = static_cast<SpriteRenderer*>(Object::Produce(
                TypeOf<SpriteRenderer>(), TypeOf<SpriteRenderer>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
            go.AddComponentInternal(renderer);
            renderer->Reset();
            if (kind != FitRenderer2D::kEmptySprite)
            {
                // The renderer draws (and sizes its bounds) only with a texture.
                Texture2D& texture = ProducePhysics2D<Texture2D>();
                // The texture goes to the front of the list and the sprite right behind it, so
                // both stand ahead of the game object whose renderer uses them.
                m_Objects.insert(m_Objects.begin(), texture.GetInstanceID());
                EXPECT_TRUE(texture.InitTexture(64, 64, kTexFormatRGBA32, 0));
                Sprite& sprite = ProducePhysics2D<Sprite>();
                m_Objects.insert(m_Objects.begin() + 1, sprite.GetInstanceID());
                sprite.AwakeAfterLoad(4);
                // 64 x 32 pixels at 32 pixels per unit make a sprite of 2 x 1 units. With the
                // pivot at a quarter of the width and three quarters of the height, x runs from
                // -0.5 to 1.5 and y from -0.75 to 0.25.
                sprite.Initialize(&texture, Rectf(0, 0, 64, 32), Vector2f(0.25f, 0.75f), 0, kSpriteMeshTypeFullRect,
                                  Vector4f(0, 0, 0, 0), false, 32.0f, -1.0f);
                renderer->SetSprite(sprite.GetInstanceID());
                renderer->SetFlipX(true);
                renderer->SetFlipY(true);
            }
            if (kind == FitRenderer2D::kSlicedSprite)
            {
                renderer->SetDrawMode(SpriteRenderer::kDrawModeSliced);
                renderer->SetSize(Vector2f(4.0f, 4.0f));
            }
        }
        // The colliders are added last, because they fit themselves to the renderer at the moment
        // they are added.
        AddComponents(&go, "BoxCollider2D", "CircleCollider2D", "EdgeCollider2D", nullptr);
        return go;
    }
};

TEST_F(ColliderFitTest, AddedCollidersFitTheSpriteOrTheRenderer)
{
    // The sprite spans x -0.5 .. 1.5 and y -0.75 .. 0.25 about its pivot;
    // both flips mirror that to centre (-0.5, 0.25).
    const ColliderFitCase cases[] = {
        {"no renderer", FitRenderer2D::kNone, {1, 1}, {0, 0}, 0, 0.5f, {0, 0}, {-0.5f, 0}, {0.5f, 0}},
        {"renderer bounds", FitRenderer2D::kBounds, {2, 4}, {0.5f, 1}, 0, 2.0f, {0.5f, 1}, {-0.5f, 1}, {1.5f, 1}},
        {"thin renderer bounds", FitRenderer2D::kThinBounds, {0.0001f, 2}, {0, 0}, 0, 1.0f, {0, 0}, {-0.5f, 0}, {0.5f, 0}},
        {"flipped sprite", FitRenderer2D::kSprite, {2, 1}, {-0.5f, 0.25f}, 0, 1.0f, {-0.5f, 0.25f}, {-1.5f, 0.25f}, {0.5f, 0.25f}},
        // The box takes the sprite's own bounds and the tiling; the others
        // the renderer's 4 x 4 about the flipped pivot: x -3 .. 1, y -1 .. 3.
        {"sliced sprite", FitRenderer2D::kSlicedSprite, {2, 1}, {-0.5f, 0.25f}, 1, 2.0f, {-1, 1}, {-3, 1}, {1, 1}},
        {"empty sprite renderer", FitRenderer2D::kEmptySprite, {0.0001f, 0.0001f}, {0, 0}, 0, 0.5f, {0, 0}, {-0.5f, 0}, {0.5f, 0}},
    };
    for (const ColliderFitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own game object. The circle's radius is the larger half size, 2 for
        // the 2 x 4 bounds, and the edge runs across the full width at the height of the centre,
        // from (-0.5, 1) to (1.5, 1).
        GameObject& go = FittedObject(c.renderer);
        const BoxCollider2D& box = *go.QueryComponent<BoxCollider2D>();
        EXPECT_NEAR(box.GetSize().x, c.boxSize.x, 1e-5f);
        EXPECT_NEAR(box.GetSize().y, c.boxSize.y, 1e-5f);
        EXPECT_NEAR(box.GetOffset().x, c.boxOffset.x, 1e-5f);
        EXPECT_NEAR(box.GetOffset().y, c.boxOffset.y, 1e-5f);
        // Only the sliced sprite hands the box a draw mode other than 0. This is how the test
        // tells that the box took the tiling and kept the sprite's own size instead of 4 x 4.
        EXPECT_EQ(box.m_SpriteTilingProperty.drawMode, c.boxDrawMode);
        const CircleCollider2D& circle = *go.QueryComponent<CircleCollider2D>();
        EXPECT_NEAR(circle.GetRadius(), c.radius, 1e-5f);
        EXPECT_NEAR(circle.GetOffset().x, c.circleOffset.x, 1e-5f);
        EXPECT_NEAR(circle.GetOffset().y, c.circleOffset.y, 1e-5f);
        const EdgeCollider2D& edge = *go.QueryComponent<EdgeCollider2D>();
        ASSERT_EQ(edge.GetPoints().size(), 2u);
        EXPECT_NEAR(edge.GetPoints()[0].x, c.edgeFrom.x, 1e-5f);
        EXPECT_NEAR(edge.GetPoints()[0].y, c.edgeFrom.y, 1e-5f);
        EXPECT_NEAR(edge.GetPoints()[1].x, c.edgeTo.x, 1e-5f);
        EXPECT_NEAR(edge.GetPoints()[1].y, c.edgeTo.y, 1e-5f);
        // The fitted shapes are what the fixtures hold.
        ASSERT_EQ(circle.GetFixtures().size(), 1u);
        EXPECT_NEAR(circle.GetFixtures()[0]->GetShape()->m_radius, c.radius, 1e-5f);
    }
}

TEST_F(ColliderFitTest, ANarrowRendererPutsTheEdgeBackWithoutARebuild)
{
    GameObject& go = FittedObject(FitRenderer2D::kThinBounds);
    EdgeCollider2D& edge = *go.QueryComponent<EdgeCollider2D>();
    const Vector2f three[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 1)};
    ASSERT_TRUE(edge.SetPoints(three, 3));
    // The renderer is too narrow to give an edge, so the points go back to the default from (-0.5,
    // 0) to (0.5, 0). The fixture is not rebuilt and still has the three vertices from SetPoints,
    // so stored points and built shape differ on purpose here.
    edge.FitToSprite();
    ASSERT_EQ(edge.GetPoints().size(), 2u);
    EXPECT_EQ(edge.GetPoints()[1].x, 0.5f);
    ASSERT_EQ(edge.GetFixtures().size(), 1u);
    EXPECT_EQ(static_cast<const rb2ChainShape*>(edge.GetFixtures()[0]->GetShape())->m_count, 3);
}

struct SetPolygonCase
{
    const char* name;
    std::vector<std::vector<Vector2f>> paths;
    Vector2f boxSize, boxOffset;
    // 2 points ending at x = 0.5 are the default edge, so those values in a case mean that the
    // edge was left alone.
    size_t edgePoints;
    float edgeLastX;
};

TEST_F(Physics2DComponentsTest, CollidersTakeTheirShapeFromAPolygon)
{
    const SetPolygonCase cases[] = {
        // The bounding rectangle spans both paths; the edge takes the first.
        {"two paths", {{{0, 0}, {2, 0}, {1, 3}}, {{-1, 1}, {0, 1}, {0, 2}}}, {3, 3}, {0.5f, 1.5f}, 3, 1.0f},
        // One point: the size takes its lower limit; the edge refuses it.
        {"one point", {{{2, -1}}}, {0.0001f, 0.0001f}, {2, -1}, 2, 0.5f},
        {"no paths", {}, {1, 1}, {0, 0}, 2, 0.5f},
    };
    // In the first case x runs from -1 to 2 and y from 0 to 3 over both paths, which gives size
    // (3, 3) and centre (0.5, 1.5). The edge takes the three points of the first path, the last of
    // them at x = 1.
    for (const SetPolygonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& go = CreateGameObject("Shaped", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        AddComponents(&go, "BoxCollider2D", "CircleCollider2D", "EdgeCollider2D", nullptr);
        Polygon2D polygon;
        polygon.SetPathCount(c.paths.size());
        for (size_t i = 0; i < c.paths.size(); ++i)
        {
            Polygon2D::Path path(polygon.GetMemoryLabel());
            path.assign(c.paths[i].data(), c.paths[i].data() + c.paths[i].size());
            polygon.SetPath(int32_t(i), path);
        }
        MessageData message;
        message.SetData(&polygon, &NonObjectTypes::s_Polygon2D);
        // One message reaches all three colliders on the object, and each takes from it what it
        // can use.
        go.SendMessageAny(kOnSetPolygon2D, &message);

        const BoxCollider2D& box = *go.QueryComponent<BoxCollider2D>();
        EXPECT_EQ(box.GetSize().x, c.boxSize.x);
        EXPECT_EQ(box.GetSize().y, c.boxSize.y);
        EXPECT_EQ(box.GetOffset().x, c.boxOffset.x);
        EXPECT_EQ(box.GetOffset().y, c.boxOffset.y);
        const EdgeCollider2D& edge = *go.QueryComponent<EdgeCollider2D>();
        ASSERT_EQ(edge.GetPoints().size(), c.edgePoints);
        EXPECT_EQ(edge.GetPoints().back().x, c.edgeLastX);
        const CircleCollider2D& circle = *go.QueryComponent<CircleCollider2D>();
        // The circle does not follow the polygon: in every case it keeps its default radius and
        // offset.
        EXPECT_EQ(circle.GetRadius(), 0.5f);
        EXPECT_EQ(circle.GetOffset().x, 0.0f);
        EXPECT_EQ(circle.GetOffset().y, 0.0f);
    }
}

// A distance joint of class version 3, with the old name of the collision
// flag.
struct DistanceJoint2DVersion3
{
    // Both automatic flags are stored as true and yet must be read as false, so the test shows
    // that the conversion overrides the stored values and does not merely fall back to defaults.
    bool collideConnected = true;
    bool autoConfigureConnectedAnchor = true;
    bool autoConfigureDistance = true;
    float distance = 2.5f;
    const TypeRecord* GetType() const { return TypeOf<DistanceJoint2D>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(collideConnected, "m_CollideConnected");
        transfer.Transfer(autoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
        transfer.Transfer(autoConfigureDistance, "m_AutoConfigureDistance");
        transfer.Align();
        transfer.Transfer(distance, "m_Distance");
    }
};

TEST_F(Physics2DComponentsTest, JointStoredFormsAndChecks)
{
    // The break torque and the hinge's automatic anchor are left at their defaults on purpose. The
    // checks below then show that infinity and a flag left at true come through both readers as
    // well.
    HingeJoint2D& hinge = ProducePhysics2D<HingeJoint2D>();
    hinge.m_EnableCollision = true;
    hinge.m_BreakForce = 12.0f;
    hinge.m_Anchor = Vector2f(0.5f, -0.25f);
    hinge.m_UseLimits = true;
    hinge.m_AngleLimits = JointAngleLimits2D{-10.0f, 80.0f};
    hinge.m_Motor = JointMotor2D{45.0f, 300.0f};
    DistanceJoint2D& distance = ProducePhysics2D<DistanceJoint2D>();
    // The defaults differ between the joints: the distance joint starts without the automatic
    // connected anchor, while the hinge starts with it.
    EXPECT_FALSE(distance.m_AutoConfigureConnectedAnchor);
    EXPECT_TRUE(distance.m_AutoConfigureDistance);
    distance.m_Distance = 4.0f;
    distance.m_MaxDistanceOnly = true;
    for (int tolerant = 0; tolerant < 2; ++tolerant)
    {
        SCOPED_TRACE(tolerant ? "tolerant" : "streamed");
        HingeJoint2D& h = ProducePhysics2D<HingeJoint2D>();
        DistanceJoint2D& d = ProducePhysics2D<DistanceJoint2D>();
        if (tolerant)
        {
            ReadPhysics2DTolerantly(hinge, h);
            ReadPhysics2DTolerantly(distance, d);
        }
        else
        {
            ReadStreamed(h, WriteStreamed(hinge));
            ReadStreamed(d, WriteStreamed(distance));
        }
        EXPECT_TRUE(h.m_EnableCollision);
        EXPECT_EQ(h.m_BreakForce, 12.0f);
        EXPECT_TRUE(std::isinf(h.m_BreakTorque));
        EXPECT_EQ(h.m_Anchor.y, -0.25f);
        EXPECT_TRUE(h.m_AutoConfigureConnectedAnchor);
        EXPECT_EQ(h.m_AngleLimits.m_UpperAngle, 80.0f);
        EXPECT_EQ(h.m_Motor.m_MaximumMotorForce, 300.0f);
        EXPECT_EQ(d.m_Distance, 4.0f);
        EXPECT_TRUE(d.m_MaxDistanceOnly);
        EXPECT_TRUE(d.m_AutoConfigureDistance);
        DestroyObjectHighLevel(&h, true);
        DestroyObjectHighLevel(&d, true);
    }

    // Version 3: the collision flag under its old name, and no automatic
    // configuration.
    DistanceJoint2DVersion3 old;
    DistanceJoint2D& read = ProducePhysics2D<DistanceJoint2D>();
    ReadPhysics2DTolerantly(old, read);
    EXPECT_TRUE(read.m_EnableCollision);
    // New distance joints start with m_AutoConfigureDistance true, so the false on the next line
    // can only come from the conversion.
    EXPECT_FALSE(read.m_AutoConfigureConnectedAnchor);
    EXPECT_FALSE(read.m_AutoConfigureDistance);
    EXPECT_EQ(read.m_Distance, 2.5f);

    // The checks clamp rather than refuse.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    read.m_BreakForce = -3.0f;
    read.m_BreakTorque = nan;
    read.m_Distance = 0.0f;
    // One bad component clears the whole anchor: y was a valid 1 and still has to become 0.
    read.m_Anchor = Vector2f(nan, 1.0f);
    read.CheckConsistency();
    EXPECT_EQ(read.m_BreakForce, 0.0f);
    EXPECT_EQ(read.m_BreakTorque, 0.0f);
    EXPECT_EQ(read.m_Distance, DistanceJoint2D::kMinDistance);
    EXPECT_EQ(read.m_Anchor.y, 0.0f);
    // The motor speed and the angles are limited to 1000000 in size, and the force may not be
    // negative, so 2e6 becomes 1e6, -1 becomes 0 and -5e6 becomes -1e6.
    hinge.m_Motor = JointMotor2D{2e6f, -1.0f};
    hinge.m_AngleLimits = JointAngleLimits2D{-5e6f, nan};
    hinge.CheckConsistency();
    EXPECT_EQ(hinge.m_Motor.m_MotorSpeed, 1000000.0f);
    EXPECT_EQ(hinge.m_Motor.m_MaximumMotorForce, 0.0f);
    EXPECT_EQ(hinge.m_AngleLimits.m_LowerAngle, -1000000.0f);
    // The anchor setters refuse what the check would have cleared.
    {
        LogCapture log;
        // The refused anchor leaves the earlier (0.5, -0.25) in place. The connected anchor is
        // refused as a whole for its infinite y, although its x is valid.
        hinge.SetAnchor(Vector2f(nan, 2.0f));
        hinge.SetConnectedAnchor(Vector2f(1.0f, std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(log.Contains(LogType_Warning, "AnchoredJoint2D.anchor was given a value that is not finite"));
        EXPECT_TRUE(log.Contains(LogType_Warning, "AnchoredJoint2D.connectedAnchor was given a value that is not finite"));
        EXPECT_EQ(hinge.m_Anchor.x, 0.5f);
        EXPECT_EQ(hinge.m_ConnectedAnchor.y, 0.0f);
    }
    // The loop above destroyed its own targets. What remains are the two sources and the joint
    // read from version 3.
    for (Object* o : std::initializer_list<Object*>{&hinge, &distance, &read})
        DestroyObjectHighLevel(o, true);
}
} // namespace
