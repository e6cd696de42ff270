// The device client's vertex declarations: one process-wide cache whose
// declarations are made without calling any device and stand for the real
// device's declaration of the same layout until someone resolves them.
#pragma once

#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class GfxDevice;

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    explicit ThreadedVertexDeclaration(const VertexChannelsLayout& layout) : m_Layout(layout) {}
    ~ThreadedVertexDeclaration() override {}

    // The real device's declaration of this layout, asked of real on the
    // first call and kept from then on. The thread that owns the real
    // device calls it (the render thread, or the client when it calls the
    // real device itself).
    VertexDeclaration* Resolve(GfxDevice& real);
    VertexDeclaration* GetReal() const { return m_Real; }
    const VertexChannelsLayout& GetLayout() const { return m_Layout; }

private:
    VertexDeclaration* m_Real = nullptr;
    VertexChannelsLayout m_Layout;
};

class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ThreadedVertexDeclarationCache() = default;
    // Destroys every declaration it made (pending ones too); the real
    // declarations they point to belong to the real device's cache.
    ~ThreadedVertexDeclarationCache() override;

    // The process-wide cache shared by every client: the first acquire
    // creates it, each acquire adds a reference and each release drops one;
    // the last release destroys it.
    static ThreadedVertexDeclarationCache& AcquireShared();
    static void ReleaseShared();
    // The shared cache, or null when no client holds it.
    static ThreadedVertexDeclarationCache* GetShared();

protected:
    // Allocates a ThreadedVertexDeclaration (label 25, 16-byte aligned)
    // without calling any device.
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
