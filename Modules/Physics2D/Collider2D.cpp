/*
 * Keeps a collider's fixtures in step with its settings, its game object and the body it belongs
 * to. CreateFixtures finds the body, asks the derived kind for shapes in that body's frame and
 * adds one fixture per shape; RecreateFixtures takes the fixtures away and settles the contact
 * records; Recreate joins the two and wakes the bodies involved. Setters, loading and reparenting
 * go through these, while layer and material changes touch the live fixtures in place. The fixture
 * list is the shared state: it names fixtures of one body, and it must be emptied by destruction
 * before CreateFixtures fills it again.
 */
#include "Modules/Physics2D/Collider2D.h"

#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/MathUtils.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <cmath>

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Collider2D)

namespace
{
// Below this squared change an offset is taken as unchanged.
constexpr float kColliderOffsetEpsilonSquared = 1e-10f;

// A static body is never left awake: waking it puts it to sleep.
void WakeOrSleepStaticBody(rb2Body* body)
{
    if (body == nullptr)
        return;
    if (body->GetType() == rb2_staticBody)
        body->SetAwake(false);
    else
        body->SetAwake(true);
}
} // namespace

Collider2D::Collider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    SetDefaults();
}

Collider2D::~Collider2D() = default;

void Collider2D::SetDefaults()
{
    m_Density = 1.0f;
    m_Material = PPtr<Object>();
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
    m_Offset = Vector2f(0.0f, 0.0f);
    m_RelativeMatrix.SetIdentity();
}

void Collider2D::Reset()
{
    Super::Reset();
    SetDefaults();
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN is tested apart from the clamp because comparisons with it are false, so a range test
    // alone may let it through.
    m_Density = std::isnan(m_Density) ? 0.0f : Clamp(m_Density, 0.0f, 1000000.0f);
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f(0.0f, 0.0f);
    // No composite collider exists here to use a collider.
    m_UsedByComposite = false;
}

void Collider2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    const PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive() || manager == nullptr ||
        manager->GetWorld() == nullptr)
        return;
    if ((awakeMode & (1 | 2 | 4 | 8)) != 0)
    {
        // CreateFixtures clears the list without destroying what it names, so fixtures left from
        // an earlier awake must go first or they would stay on the body with no owner. It also
        // tests the enabled flag itself, which is why this branch does not.
        if (!m_Fixtures.empty())
            RecreateFixtures(kRecreateRebuild, true);
        CreateFixtures(nullptr);
    }
    else if (GetEnabled())
        Recreate(nullptr);
    else
        RecreateFixtures(kRecreateDisable, true);
}

void Collider2D::Deactivate(int deactivateMode)
{
    // The fixtures go while the game object and the world can still be reached, before the base
    // class finishes deactivating. Ignored pairs are dropped too, so the manager keeps no entry
    // for this collider.
    RecreateFixtures(kRecreateDeactivate, deactivateMode != 2);
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->RemoveIgnoredCollisions(*this);
    Super::Deactivate(deactivateMode);
}

void Collider2D::CleanupBeforeDestroy()
{
    RecreateFixtures(kRecreateDeactivate, true);
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
    {
        manager->RemoveIgnoredCollisions(*this);
        manager->RemoveColliderContacts(*this);
    }
    Super::CleanupBeforeDestroy();
}

void Collider2D::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    // The flag must change before CreateFixtures runs, since that returns early for a disabled
    // collider.
    Super::SetEnabled(enabled);
    if (!enabled)
        RecreateFixtures(kRecreateDisable, true);
    else if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        CreateFixtures(nullptr);
}

void Collider2D::AddToManager()
{
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->AddColliderTransformInterest(*this);
}

void Collider2D::RemoveFromManager()
{
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->RemoveColliderTransformInterest(*this);
}

// Chooses the body and expresses the collider's Transform in its frame. There are three cases: no
// rigidbody (ground body, world matrix), a rigidbody on this same object, and a rigidbody on
// another object. Returns null when there is neither a rigidbody with a body nor a manager to
// supply the ground body. A rigidbody named by excluded is left out of the search.
rb2Body* Collider2D::ComputeBodyRelativeMatrix(const Rigidbody2D* excluded, Matrix4x4f& matrix)
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    Transform& transform = *GetGameObject().QueryTransform();
    const Matrix4x4f localToWorld = transform.GetLocalToWorldMatrix();
    Rigidbody2D* attached = FindAttachedRigidbody2D(GetGameObject(), excluded);
    // The collider may be set up before its rigidbody has made a solver body, so the body is made
    // on demand here; if that yields none, the collider falls back to the ground body.
    if (attached != nullptr && attached->GetBody() == nullptr)
        attached->CreateBody();
    if (attached == nullptr || attached->GetBody() == nullptr)
    {
        matrix = localToWorld;
        return manager != nullptr ? manager->GetGroundBody() : nullptr;
    }
    if (&attached->GetGameObject() == &GetGameObject())
    {
        // On the body's own object the body carries the position and the
        // angle about z; what remains of the Transform is its scale and any
        // tilt about x or y, which foreshortens the shape.
        Matrix4x4f linear = localToWorld;
        linear.Get(0, 3) = 0.0f;
        linear.Get(1, 3) = 0.0f;
        linear.Get(2, 3) = 0.0f;
        Matrix4x4f unturn;
        // Turning back by the z angle cancels the rotation the body already applies. For an object
        // at (5, 2), turned 90 degrees about z with scale (2, 1), the result is just that scale:
        // an offset of (1, 0) lands at (2, 0) in the body's frame. Leaving the rotation in would
        // apply it twice.
        unturn.SetTR(Vector3f(0.0f, 0.0f, 0.0f),
                     AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), -QuaternionTo2DAngle(transform.GetRotation())));
        matrix = unturn * linear;
        return attached->GetBody();
    }
    Transform& bodyTransform = *attached->GetGameObject().QueryTransform();
    Vector3f position;
    Quaternionf rotation;
    bodyTransform.GetPositionAndRotation(position, rotation);
    Matrix4x4f frame;
    // The frame holds the body's position and z angle but not its scale, because a solver body has
    // none; the scale therefore stays in the relative matrix. With the body's object at (10, 0),
    // unrotated and scaled by 2, a child at local (1, 0) sits at world x 12 and gets a relative x
    // of 2.
    frame.SetTR(position, AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), QuaternionTo2DAngle(rotation)));
    Matrix4x4f inverse;
    InvertMatrix4x4_Full(frame, inverse);
    matrix = inverse * localToWorld;
    return attached->GetBody();
}

void Collider2D::ResolveMaterial(float& friction, float& bounciness)
{
    // The references name PhysicsMaterial2D, a class this engine does not
    // register: none of the collider's, the body's or the settings' default
    // resolves, so every collider takes the defaults.
    friction = 0.4f;
    bounciness = 0.0f;
}

rb2BlockAllocator* Collider2D::GetShapeAllocator()
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    return manager != nullptr && manager->GetWorld() != nullptr ? &manager->GetWorld()->m_blockAllocator : nullptr;
}

void* Collider2D::AllocateShapeBlock(rb2BlockAllocator& allocator, size_t size)
{
    return allocator.Allocate(int32_t(size));
}

void Collider2DShapeRelease::operator()(rb2Shape* shape) const
{
    if (allocator != nullptr)
        rb2DestroyShape(allocator, shape);
    else
        delete shape;
}

// Returns true only if at least one fixture was made. Expects the previous fixtures to be
// destroyed already. An early failure leaves the relative matrix and the recorded scale as they
// were.
bool Collider2D::CreateFixtures(const Rigidbody2D* excluded)
{
    m_ShapeStatus = kShapesBuilt;
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive() || !GetEnabled())
        return false;
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (manager == nullptr || manager->GetWorld() == nullptr)
        return false;
    Matrix4x4f relative;
    rb2Body* body = ComputeBodyRelativeMatrix(excluded, relative);
    if (body == nullptr)
        return false;
    Collider2DShapeList shapes;
    if (!BuildShapes(shapes, relative) || shapes.empty())
    {
        // BuildShapes may have reported a status of its own, such as dropped shapes; kNoShape is
        // set only where it reported nothing.
        if (m_ShapeStatus == kShapesBuilt)
            m_ShapeStatus = kNoShape;
        return false;
    }
    float friction = 0.0f;
    float bounciness = 0.0f;
    ResolveMaterial(friction, bounciness);
    // The ground body has no rigidbody behind it, so this may be null and is tested below. The
    // collider's density counts only for a dynamic body that derives its mass from its colliders;
    // otherwise each fixture gets 1.
    Rigidbody2D* rigidbody = static_cast<Rigidbody2D*>(body->GetUserData());
    const bool useDensity = rigidbody != nullptr && rigidbody->m_UseAutoMass && rigidbody->m_BodyType == Rigidbody2D::kDynamic;
    rb2FixtureDef def;
    def.userData = this;
    def.friction = friction;
    def.restitution = bounciness;
    def.density = useDensity ? m_Density : 1.0f;
    def.isSensor = m_IsTrigger;
    m_Fixtures.clear();
    m_Fixtures.reserve(shapes.size());
    for (const Collider2DShape& shape : shapes)
    {
        // The fixture has to hold its own copy: the temporary shapes are released with the list
        // when this function returns.
        def.shape = shape.get();
        if (rb2Fixture* fixture = body->CreateFixture(&def, false))
            m_Fixtures.push_back(fixture);
    }
    // One mass update after the loop covers all the fixtures, instead of one for each.
    body->ResetMassData();
    m_RelativeMatrix = relative;
    // The shapes have scale baked in, so the local scale of the body's object at build time is
    // kept beside them; on the ground body it is 1.
    m_RecordedBodyScale = rigidbody != nullptr ? rigidbody->GetGameObject().QueryTransform()->GetLocalScale()
                                               : Vector3f(1.0f, 1.0f, 1.0f);
    return !m_Fixtures.empty();
}

void Collider2D::DestroyAllFixtures()
{
    if (m_Fixtures.empty())
        return;
    // CreateFixtures puts every fixture on the same body, so the first one answers for all. The
    // body is fetched before the loop, as the fixtures cannot be asked once they are destroyed.
    rb2Body* body = m_Fixtures.front()->GetBody();
    // Newest first: the body lists its fixtures newest first, so that each
    // is found at the head of the list.
    for (auto it = m_Fixtures.rbegin(); it != m_Fixtures.rend(); ++it)
        body->DestroyFixture(*it, false);
    body->ResetMassData();
    m_Fixtures.clear();
}

// Removes the fixtures and creates none; the mode decides what becomes of the contact records. A
// rebuild marks them ended and returns, leaving them in place for the fixtures about to follow.
// Deactivating or moving to another body removes them outright. Disabling, when callbacks on
// disable are on or no settings exist, has the manager update them.
void Collider2D::RecreateFixtures(int32_t mode, bool notify)
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (!m_Fixtures.empty())
    {
        // Must come before the fixtures are destroyed, because the solver's contacts go with them.
        if (mode == kRecreateRebuild && manager != nullptr)
            manager->MarkColliderContactsEnded(*this);
        DestroyAllFixtures();
    }
    m_RelativeMatrix.SetIdentity();
    if (mode == kRecreateRebuild || manager == nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const bool callbacksOnDisable = settings == nullptr || settings->m_CallbacksOnDisable;
    if (mode == kRecreateDisable && callbacksOnDisable)
        manager->UpdateContacts(this, notify);
    else if (mode == kRecreateDeactivate || mode == kRecreateMove)
        manager->RemoveColliderContacts(*this);
}

void Collider2D::Recreate(const Rigidbody2D* excluded)
{
    // Comes first because it walks the contact list, which loses these contacts when the fixtures
    // are destroyed. The solver does not simulate a sleeping body, so one resting on the old shape
    // would hang in place after the shape changed.
    WakeContactBodies();
    RecreateFixtures(excluded != nullptr ? kRecreateMove : kRecreateRebuild, true);
    // With nothing rebuilt, for instance when the collider is disabled or has no shape, no new
    // contact can continue the records that a rebuild left in place, so they are removed here.
    if (!CreateFixtures(excluded))
    {
        if (PhysicsManager2D* manager = PhysicsManager2D::Get())
            manager->RemoveColliderContacts(*this);
    }
    if (!m_Fixtures.empty())
        if (Rigidbody2D* body = static_cast<Rigidbody2D*>(m_Fixtures.front()->GetBody()->GetUserData()))
            body->SetAsleep(false);
}

// Moves the fixtures after the hierarchy changed. With fixtures on body A and the object now under
// body B, old is A and found is B, so Recreate leaves A out and uses the move mode. Without
// fixtures it tries again even if no body is found, since an earlier attempt may have failed.
// Fixtures on the ground body with still no rigidbody above compare null to null and stay.
void Collider2D::ReattachToBody()
{
    Rigidbody2D* old = m_Fixtures.empty() ? nullptr : static_cast<Rigidbody2D*>(m_Fixtures.front()->GetBody()->GetUserData());
    Rigidbody2D* found = FindAttachedRigidbody2D(GetGameObject(), nullptr);
    if (old == found && !m_Fixtures.empty())
        return;
    Recreate(old);
}

void Collider2D::RefilterFixtures()
{
    if (m_Fixtures.empty())
        return;
    for (rb2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    rb2Body* body = m_Fixtures.front()->GetBody();
    WakeOrSleepStaticBody(body);
    for (rb2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        rb2Contact* contact = edge->contact;
        const rb2Fixture* a = contact->GetFixtureA();
        const rb2Fixture* b = contact->GetFixtureB();
        // A contact holds its own mix of the two fixtures' values, so changed fixtures do not
        // reach it until it is mixed again. Friction is the geometric mean, 0.4 and 0.9 giving
        // 0.6; bounciness is the larger, 0 and 0.5 giving 0.5. The list is the whole body's, so
        // contacts of its other colliders are mixed again too.
        contact->m_friction = std::sqrt(a->GetFriction() * b->GetFriction());
        contact->m_restitution = a->GetRestitution() > b->GetRestitution() ? a->GetRestitution() : b->GetRestitution();
    }
}

void Collider2D::ReapplyMaterial()
{
    if (m_Fixtures.empty())
        return;
    float friction = 0.0f;
    float bounciness = 0.0f;
    ResolveMaterial(friction, bounciness);
    for (rb2Fixture* fixture : m_Fixtures)
    {
        fixture->m_friction = friction;
        fixture->m_restitution = bounciness;
    }
    // The fixtures must carry the new values before this call, which mixes the contacts from them.
    RefilterFixtures();
}

void Collider2D::WakeContactBodies()
{
    if (m_Fixtures.empty())
        return;
    rb2Body* body = m_Fixtures.front()->GetBody();
    for (rb2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        // Contacts kept disabled push nothing, so they are no reason to wake either body.
        if ((edge->contact->m_flags & rb2Contact::e_keepDisabledFlag) != 0)
            continue;
        WakeOrSleepStaticBody(edge->contact->GetFixtureA()->GetBody());
        WakeOrSleepStaticBody(edge->contact->GetFixtureB()->GetBody());
    }
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    // The sensor flag is handed over when a fixture is created, so a change goes through a
    // rebuild.
    Recreate(nullptr);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    // As in the stored form, an offset that is not finite has no place in
    // the shapes (a circle would carry it into the solver).
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
    {
        LogString("Collider2D.offset was given a value that is not finite; it is ignored.", __FILE__, __LINE__,
                  kLogModeWarning, GetInstanceID());
        return;
    }
    const float dx = offset.x - m_Offset.x;
    const float dy = offset.y - m_Offset.y;
    // The limit amounts to a distance of 0.00001: a step of 0.000005 gives 2.5e-11 and is skipped,
    // one of 0.001 gives 1e-6 and rebuilds. Skipped steps do not move m_Offset, so a slow drift
    // still gets through once its sum is large enough.
    if (dx * dx + dy * dy <= kColliderOffsetEpsilonSquared)
        return;
    m_Offset = offset;
    Recreate(nullptr);
}

void Collider2D::SetDensity(float density)
{
    m_Density = std::isnan(density) ? 0.0f : Clamp(density, 0.0f, 1000000.0f);
    Recreate(nullptr);
}

// Live fixtures give the body in use, null when that is the ground body. Without fixtures the
// answer is null unless search is set, which climbs from this object to the root and takes the
// nearest Rigidbody2D.
Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    if (!m_Fixtures.empty())
        return static_cast<Rigidbody2D*>(m_Fixtures.front()->GetBody()->GetUserData());
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    for (Transform* t = GetGameObject().QueryTransform(); t != nullptr; t = t->GetParent())
        if (Rigidbody2D* body = t->GetGameObject().QueryComponent<Rigidbody2D>())
            return body;
    return nullptr;
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    // Pending Transform changes are applied before the loop, since they can move the body or
    // replace the fixtures being walked. The point is in world space; a collider without fixtures
    // contains nothing.
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->SyncTransformsIfAuto();
    for (const rb2Fixture* fixture : m_Fixtures)
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), rb2Vec2(point.x, point.y)))
            return true;
    return false;
}

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    // The JSON kinds see the enabled flag but no owner link.
    if constexpr (kIsJSONTransfer<TransferFunction>)
        transfer.Transfer(m_Enabled, "m_Enabled");
    else
        Super::Transfer(transfer);
    // A pass that remaps references needs just the material link. For the others, the order of the
    // fields and the Align after the three flags form the stored layout, so changing either would
    // misread existing binary data.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Material, "m_Material");
    }
    else
    {
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
        transfer.Transfer(m_UsedByComposite, "m_UsedByComposite");
        transfer.Align();
        transfer.Transfer(m_Offset, "m_Offset");
    }
}
// The body of Transfer is visible only in this source file, so the transfer kinds used elsewhere
// have to be instantiated here.
DOROD_IMPLEMENT_SERIALIZE(Collider2D)
template void Collider2D::Transfer(JSONObjectReader& transfer);

namespace
{
void Collider2DOnLayersChanged(Object* receiver, int, MessageData*)
{
    static_cast<Collider2D*>(receiver)->RefilterFixtures();
}

void Collider2DOnSetPolygon2D(Object* receiver, int, MessageData* data)
{
    const Polygon2D* polygon = data != nullptr ? static_cast<const Polygon2D*>(data->GetData<void*>()) : nullptr;
    if (polygon != nullptr)
        static_cast<Collider2D*>(receiver)->OnSetPolygon2D(*polygon);
}

// Fitting happens once, when the collider itself is the component added.
void Collider2DOnDidAddComponent(Object* receiver, int, MessageData* data)
{
    if (data != nullptr && data->GetData<Object*>() == receiver)
        static_cast<Collider2D*>(receiver)->FitToSprite();
}
} // namespace

// Registering on the base type is what makes the static casts in the callbacks valid: each
// receiver is some Collider2D, and the virtual calls reach its kind.
void Collider2D::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<Collider2D>(), kOnLayersChanged, &Collider2DOnLayersChanged, nullptr);
    handler.SetMessageCallback(TypeOf<Collider2D>(), kOnSetPolygon2D, &Collider2DOnSetPolygon2D, nullptr);
    handler.SetMessageCallback(TypeOf<Collider2D>(), kOnDidAddComponent, &Collider2DOnDidAddComponent, nullptr);
}

void Collider2D::CleanupClass()
{
}

void RegisterClass_Collider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Collider2D>(53, "Collider2D", "", true);
    // The hooks have to be in the description before it is registered on the last line.
    desc.initializeClass = &Collider2D::InitializeClass;
    desc.cleanupClass = &Collider2D::CleanupClass;
    RegisterEngineClass(desc);
}
