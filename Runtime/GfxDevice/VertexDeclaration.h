// The base of the back ends' vertex declarations: what
// GfxDevice::GetVertexDeclaration hands out, one object per vertex channel
// layout, made and destroyed by the back end's VertexDeclarationCache.
#pragma once

class VertexDeclaration
{
public:
    VertexDeclaration() = default;
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;
    virtual ~VertexDeclaration() {}
};
