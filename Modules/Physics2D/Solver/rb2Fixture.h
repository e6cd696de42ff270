// A fixture attaches one cloned shape to a body with its material and filter,
// and owns the body's broad-phase proxies for the shape's children.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"

class rb2BlockAllocator;
class rb2Body;
class rb2BroadPhase;
class rb2Fixture;

struct rb2FixtureDef
{
    rb2FixtureDef() : shape(nullptr), userData(nullptr), friction(0.2f), restitution(0.0f), density(0.0f), isSensor(false) {}

    const rb2Shape* shape;
    void* userData;
    float friction;
    float restitution;
    float density;
    bool isSensor;
    rb2Filter filter;
};

struct rb2FixtureProxy
{
    rb2AABB aabb;
    rb2Fixture* fixture;
    int32_t childIndex;
    int32_t proxyId;
};

class rb2Fixture
{
public:
    rb2Shape::Type GetType() const { return m_shape->GetType(); }
    rb2Shape* GetShape() { return m_shape; }
    const rb2Shape* GetShape() const { return m_shape; }
    bool IsSensor() const { return m_isSensor; }

    // A new filter takes effect at the next collide pass.
    void SetFilterData(const rb2Filter& filter);
    const rb2Filter& GetFilterData() const { return m_filter; }
    // Marks every contact of this fixture for filtering again and looks its
    // pairs up again.
    void Refilter();

    rb2Body* GetBody() { return m_body; }
    const rb2Body* GetBody() const { return m_body; }
    rb2Fixture* GetNext() { return m_next; }
    const rb2Fixture* GetNext() const { return m_next; }
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }

    float GetDensity() const { return m_density; }
    float GetFriction() const { return m_friction; }
    float GetRestitution() const { return m_restitution; }
    const rb2MassData& GetMassData() const { return m_massData; }
    int32_t GetProxyCount() const { return m_proxyCount; }
    const rb2FixtureProxy* GetProxy(int32_t index) const { return m_proxies + index; }

    // The body's and world's operations.
    rb2Fixture();
    // False when the memory for the shape or the proxies could not be had.
    bool Create(rb2BlockAllocator* allocator, rb2Body* body, const rb2FixtureDef* def);
    void Destroy(rb2BlockAllocator* allocator);
    void CreateProxies(rb2BroadPhase* broadPhase, const rb2Transform& xf);
    void DestroyProxies(rb2BroadPhase* broadPhase);
    void Synchronize(rb2BroadPhase* broadPhase, const rb2Transform& xf1, const rb2Transform& xf2);

    // The last mass computation: mass, centre, inertia and area.
    rb2MassData m_massData;
    float m_density;
    rb2Fixture* m_next;
    rb2Body* m_body;
    rb2Shape* m_shape;
    float m_friction;
    float m_restitution;
    rb2FixtureProxy* m_proxies;
    int32_t m_proxyCount;
    rb2Filter m_filter;
    bool m_isSensor;
    void* m_userData;

private:
    // The child count the proxy array was allocated for.
    int32_t m_proxyCapacity;
};

// The block size of a shape of this kind, which freeing it needs.
int32_t rb2ShapeBlockSize(rb2Shape::Type type);
// Runs the shape's destructor and frees its block.
void rb2DestroyShape(rb2BlockAllocator* allocator, rb2Shape* shape);
