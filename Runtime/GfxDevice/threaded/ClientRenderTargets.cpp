#include "Runtime/GfxDevice/threaded/ClientRenderTargets.h"

#include "Runtime/Utilities/Log.h"

#include <cstring>

ClientRenderTargets::ClientRenderTargets()
    : m_Color{}, m_Depth(nullptr), m_Count(1), m_BackBufferWidth(0), m_BackBufferHeight(0)
{
    InitClientRenderSurface(m_BackColor, true);
    m_BackColor.backBuffer = true;
    InitClientRenderSurface(m_BackDepth, false);
    m_BackDepth.backBuffer = true;
}

void ClientRenderTargets::Set(const RenderTargetSetup& setup, bool usageMarks)
{
    int count = setup.colorCount;
    if (count < 0)
        count = 0;
    if (count > 8)
        count = 8;
    ClientRenderSurface* depth = static_cast<ClientRenderSurface*>(setup.depth);
    if (usageMarks)
    {
        for (int i = 0; i < 8; ++i)
        {
            ClientRenderSurface* previous = m_Color[i];
            const bool unbound = previous != nullptr && (i >= count || setup.color[i] != previous);
            if (unbound && previous->usageMark != kUnused)
                previous->usageMark = kUnbound;
        }
        if (m_Depth != nullptr && m_Depth != depth && m_Depth->usageMark != kUnused)
            m_Depth->usageMark = kUnbound;
    }
    for (int i = 0; i < 8; ++i)
        m_Color[i] = i < count ? static_cast<ClientRenderSurface*>(setup.color[i]) : nullptr;
    m_Depth = depth;
    m_Count = count;

    const ClientRenderSurface* color = m_Color[0];
    if (color != nullptr && !color->backBuffer && depth != nullptr &&
        (color->width != depth->width || color->height != depth->height))
        LogString("Dimensions of color surface does not match dimensions of depth surface", __FILE__, __LINE__, kLogModeError);
}

RenderTargetSetup ClientRenderTargets::ToReal(const RenderTargetSetup& setup) const
{
    RenderTargetSetup real = setup;
    const int count = setup.colorCount < 0 ? 0 : (setup.colorCount > 8 ? 8 : setup.colorCount);
    for (int i = 0; i < count; ++i)
    {
        const ClientRenderSurface* proxy = static_cast<const ClientRenderSurface*>(setup.color[i]);
        real.color[i] = proxy != nullptr && proxy->real != nullptr ? proxy->real : m_BackColor.real;
    }
    const ClientRenderSurface* depth = static_cast<const ClientRenderSurface*>(setup.depth);
    real.depth = depth != nullptr && depth->real != nullptr ? depth->real : m_BackDepth.real;
    return real;
}

void ClientRenderTargets::Forget()
{
    for (ClientRenderSurface*& color : m_Color)
        color = nullptr;
    m_Depth = nullptr;
    m_Count = 0;
}

int ClientRenderTargets::GetWidth() const
{
    const ClientRenderSurface* color = m_Color[0];
    if (color == nullptr)
        return 0;
    if (color->width != 0)
        return color->width;
    if (color->backBuffer)
        return m_BackBufferWidth;
    return color->real != nullptr ? color->real->width : 0;
}

int ClientRenderTargets::GetHeight() const
{
    const ClientRenderSurface* color = m_Color[0];
    if (color == nullptr)
        return 0;
    if (color->height != 0)
        return color->height;
    if (color->backBuffer)
        return m_BackBufferHeight;
    return color->real != nullptr ? color->real->height : 0;
}

void ClientRenderTargets::MarkCleared(uint32_t clearFlags)
{
    if (clearFlags & 1)
        for (int i = 0; i < m_Count; ++i)
            if (m_Color[i] != nullptr)
                m_Color[i]->usageMark = kCleared;
    if ((clearFlags & 6) != 0 && m_Depth != nullptr)
        m_Depth->usageMark = kCleared;
}

void ClientRenderTargets::MarkDrawn()
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Color[i] != nullptr)
            m_Color[i]->usageMark = kDrawn;
    if (m_Depth != nullptr)
        m_Depth->usageMark = kDrawn;
}

void ClientRenderTargets::MarkDiscarded(ClientRenderSurface& surface)
{
    surface.usageMark = kUnused;
    surface.loadAction = 2;
}

void ClientRenderTargets::ResetActiveMarks()
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Color[i] != nullptr)
            m_Color[i]->usageMark = kUnused;
    if (m_Depth != nullptr)
        m_Depth->usageMark = kUnused;
}

void ClientRenderTargets::ResetBackBufferMarks()
{
    m_BackColor.usageMark = kUnused;
    m_BackDepth.usageMark = kUnused;
}

void ClientRenderTargets::AttachRealBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_BackColor.real = color;
    m_BackDepth.real = depth;
    m_BackBufferWidth = color != nullptr ? color->width : 0;
    m_BackBufferHeight = color != nullptr ? color->height : 0;
}

void ClientRenderTargets::CopyIntoBackBuffer(const ClientRenderSurface* color, const ClientRenderSurface* depth)
{
    struct Pair
    {
        ClientRenderSurface& proxy;
        const ClientRenderSurface* from;
    } pairs[2] = {{m_BackColor, color}, {m_BackDepth, depth}};
    for (Pair& pair : pairs)
    {
        if (pair.from == nullptr)
            continue;
        RenderSurfaceBase* real = pair.proxy.real;
        std::memcpy(static_cast<void*>(&pair.proxy), static_cast<const void*>(pair.from), sizeof(RenderSurfaceBase));
        pair.proxy.word = pair.from->word;
        pair.proxy.usageMark = pair.from->usageMark;
        pair.proxy.real = real;
        pair.proxy.backBuffer = true;
    }
    if (color != nullptr)
    {
        const RenderSurfaceBase* size = color->width != 0 ? static_cast<const RenderSurfaceBase*>(color) : color->real;
        if (size != nullptr)
        {
            m_BackBufferWidth = size->width;
            m_BackBufferHeight = size->height;
        }
    }
}
