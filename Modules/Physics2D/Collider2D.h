// Collider2D (ClassID 53, abstract): the base of the 2D colliders. A collider
// turns the shapes its kind builds into fixtures on the body found up its
// hierarchy (a Rigidbody2D) or, with none, on the world's static ground body,
// and rebuilds them when its settings, its body or its pose relative to the
// body change. Main thread.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

class Polygon2D;
class Rigidbody2D;
class rb2BlockAllocator;
class rb2Body;
class rb2Fixture;
class rb2Shape;

// Releases a temporary shape: one from the world's small-object allocator
// goes back there; one made with new (a default deleter converted) is
// deleted.
struct Collider2DShapeRelease
{
    rb2BlockAllocator* allocator = nullptr;
    Collider2DShapeRelease() = default;
    explicit Collider2DShapeRelease(rb2BlockAllocator* from) : allocator(from) {}
    template<class T>
    Collider2DShapeRelease(const std::default_delete<T>&)
    {
    }
    void operator()(rb2Shape* shape) const;
};
typedef std::unique_ptr<rb2Shape, Collider2DShapeRelease> Collider2DShape;
typedef std::vector<Collider2DShape> Collider2DShapeList;

class Collider2D : public Behaviour
{
    DOROD_DECLARE_OBJECT(Collider2D, Behaviour)
    DOROD_DECLARE_SERIALIZE(Collider2D)
public:
    enum ShapeStatus : uint8_t
    {
        kShapesBuilt = 0,
        kNoShape = 1,
        kSomeShapesDropped = 2
    };
    enum RecreateMode : int32_t
    {
        kRecreateRebuild = 0,
        kRecreateDeactivate = 1,
        kRecreateDisable = 2,
        kRecreateMove = 3
    };

    Collider2D(MemLabel label, ObjectCreationMode mode);
    ~Collider2D() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void SetEnabled(bool enabled) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The kind's shapes in the frame of the body (relative: the collider
    // Transform's matrix there). False when no shape can be built.
    virtual bool BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative) = 0;
    // Sizes the collider to its game object's sprite or renderer. Run once,
    // when the collider itself is the component added to a game object
    // (never on load). Nothing by default.
    virtual void FitToSprite() {}
    // "OnSetPolygon2D": the kind takes its shape from the polygon. Nothing
    // by default.
    virtual void OnSetPolygon2D(const Polygon2D& polygon) { (void)polygon; }
    // A shape of type T from the world's small-object allocator, appended to
    // shapes (which releases it); null without a world or memory.
    template<class T>
    static T* NewTemporaryShape(Collider2DShapeList& shapes)
    {
        rb2BlockAllocator* allocator = GetShapeAllocator();
        void* block = allocator != nullptr ? AllocateShapeBlock(*allocator, sizeof(T)) : nullptr;
        if (block == nullptr)
            return nullptr;
        T* shape = new (block) T();
        shapes.emplace_back(shape, Collider2DShapeRelease(allocator));
        return shape;
    }

    bool CreateFixtures(const Rigidbody2D* excluded);
    void RecreateFixtures(int32_t mode, bool notify);
    void Recreate(const Rigidbody2D* excluded);
    void ReattachToBody();
    void RefilterFixtures();
    void WakeContactBodies();
    // The body the fixtures go on and the collider's matrix in its frame.
    rb2Body* ComputeBodyRelativeMatrix(const Rigidbody2D* excluded, Matrix4x4f& matrix);
    // Friction and bounciness: the collider's material, the body's, the
    // settings' default, else 0.4 and 0.
    void ResolveMaterial(float& friction, float& bounciness);
    // The resolved friction and bounciness onto the fixtures and their
    // contacts.
    void ReapplyMaterial();

    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetOffset(const Vector2f& offset);
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetDensity(float density);
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    bool OverlapPoint(const Vector2f& point) const;

    const std::vector<rb2Fixture*>& GetFixtures() const { return m_Fixtures; }
    uint8_t GetShapeStatus() const { return m_ShapeStatus; }
    const Matrix4x4f& GetRelativeMatrix() const { return m_RelativeMatrix; }
    const Vector3f& GetRecordedBodyScale() const { return m_RecordedBodyScale; }

    // Serialized.
    float m_Density;
    PPtr<Object> m_Material;
    bool m_IsTrigger;
    bool m_UsedByEffector;
    bool m_UsedByComposite;
    Vector2f m_Offset;

protected:
    // Kinds report a shape list they had to trim.
    void SetShapeStatus(uint8_t status) { m_ShapeStatus = status; }

private:
    static rb2BlockAllocator* GetShapeAllocator();
    static void* AllocateShapeBlock(rb2BlockAllocator& allocator, size_t size);
    void SetDefaults();
    void DestroyAllFixtures();

    uint8_t m_ShapeStatus = kShapesBuilt;
    std::vector<rb2Fixture*> m_Fixtures;
    Matrix4x4f m_RelativeMatrix;
    Vector3f m_RecordedBodyScale = Vector3f(1.0f, 1.0f, 1.0f);
};
