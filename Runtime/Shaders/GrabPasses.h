// Grab passes: copies of what has been rendered so far on the current target,
// exposed to later passes as a texture property. An unnamed grab pass
// ("_GrabTexture") grabs anew every time it is applied; a named one grabs
// once and shares the texture with every object using the name until
// ReleaseGrabTextures. Grabs happen when the pass is applied, or through
// entries a render loop prepared for a queue of draws (GrabPassMap).
//
// Cameras, render textures and the temporary texture pool sit above the
// shader runtime; they reach this code through GrabPassServices, which the
// camera layer installs. Without services (or without a current camera, a
// texture from the pool or a colour surface) nothing is grabbed and no
// property is set. Main thread only.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstdint>
#include <map>
#include <memory>

class GlobalShaderState;
class ShaderPropertySheet;
struct RenderSurfaceBase;
namespace ShaderLab
{
class Pass;
}

// Grab textures are made with anti-aliasing 1, no depth buffer and these
// creation flags: the render texture defaults (0x82) plus sRGB reads and
// writes.
const uint32_t kGrabTextureCreationFlags = 0x86;
// The object name of every grab texture.
extern const char* const kGrabTextureName;

struct GrabRect
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GrabRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// The description of a grab texture: the active render texture's, or for the
// back buffer the camera's pixel size and default colour format.
struct GrabTextureDescription
{
    int width = 0, height = 0, volumeDepth = 1;
    int colorFormat = 0;
    int dimension = 2;
    int antiAliasing = 1;
    int depthFormat = 0;
    uint32_t flags = kGrabTextureCreationFlags;
};

// Opaque handles of the camera layer.
typedef void* GrabCamera;
typedef void* GrabTexture;

struct GrabPassServices
{
    // The camera rendering now, or null.
    GrabCamera (*getCurrentCamera)() = nullptr;
    // The colour format and size of the active target (or the camera's back
    // buffer) in desc, the flags and anti-aliasing left as given; the grab
    // rectangle: the whole texture, or on the back buffer the camera's pixel
    // rectangle rounded to whole pixels.
    void (*describeGrab)(GrabCamera camera, GrabTextureDescription& desc, GrabRect& rect) = nullptr;
    // The rectangle of a prepared grab: the camera's eye texture size for a
    // stereo eye target, else its rounded pixel rectangle; clipped to the
    // texture.
    GrabRect (*preparedGrabRect)(GrabCamera camera, GrabTexture texture) = nullptr;
    // A temporary texture of the pool (null when it gives none), and its
    // return.
    GrabTexture (*getTempBuffer)(const GrabTextureDescription& desc) = nullptr;
    void (*releaseTempBuffer)(GrabTexture texture) = nullptr;
    // Names the object.
    void (*setName)(GrabTexture texture, const char* name) = nullptr;
    // Creates the surfaces, resets the orientation to not flipped and sets
    // bilinear filtering.
    void (*createSurfaces)(GrabTexture texture) = nullptr;
    // The texture's colour surface (its resolved surface when anti-aliased),
    // or null.
    RenderSurfaceBase* (*getColorSurface)(GrabTexture texture) = nullptr;
    // Copies rect of the current target into the texture / the surface.
    void (*grabPixels)(GrabTexture texture, const GrabRect& rect) = nullptr;
    void (*grabIntoSurface)(RenderSurfaceBase* surface, const GrabRect& rect) = nullptr;
    // Binds the texture in sheet under name (scale 1, offset 0).
    void (*setToPropertySheet)(GrabTexture texture, int32_t name, ShaderPropertySheet& sheet) = nullptr;
};
// Copied; null removes them.
void SetGrabPassServices(const GrabPassServices* services);

enum
{
    kGrabEntryDefault = 1,
    kGrabEntryGrabbed = 2
};

struct GrabPassEntry
{
    GrabTexture texture = nullptr;
    RenderSurfaceBase* surface = nullptr;
    GrabRect rect;
    GrabTextureDescription description;
    uint32_t flags = 0;
};

// The grabs a render loop prepared for a queue of draws, by texture name.
class GrabPassMap
{
public:
    explicit GrabPassMap(MemLabel label) : m_Label(label) {}
    void Clear() { m_Entries.clear(); }
    GrabPassEntry* Find(int32_t name);
    GrabPassEntry& Insert(int32_t name);
    size_t GetCount() const { return m_Entries.size(); }
    MemLabel GetLabel() const { return m_Label; }

private:
    MemLabel m_Label;
    std::map<int32_t, std::unique_ptr<GrabPassEntry>> m_Entries;
};

// The id of "_GrabTexture".
int32_t GetDefaultGrabTextureName();

// The grab texture for name: the default grab replaces the last one; a named
// grab reuses the texture of its first grab (reused is then set and the
// texture is returned untouched). A new texture gets its surfaces, and with
// grabNow the current target's grab rectangle.
GrabTexture AcquireGrabTexture(GrabCamera camera, int32_t name, bool isDefault, bool grabNow, bool& reused);
// A grab pass applied without prepared entries: grab now and bind the
// texture in context's properties. name -1 is the default grab.
void GrabPassIntoTexture(int32_t name, GlobalShaderState& context);
// Makes map's entry for pass's texture name and binds its texture in the
// global properties; false when nothing could be grabbed.
bool PrepareGrabPass(GrabPassMap& map, const ShaderLab::Pass& pass, GrabCamera camera);
// A grab pass applied with prepared entries: grab through the entry (every
// default grab, a named one once) and bind it in context's properties.
void GrabPassFromMap(int32_t name, GlobalShaderState& context, GrabPassMap& map);
// Returns every grab texture to the pool and forgets them.
void ReleaseGrabTextures();
// Forgets them without returning anything (the pool was emptied).
void ForgetGrabTextures();
// The default grab texture and the count of named grabs, for tests.
GrabTexture GetDefaultGrabTexture();
size_t GetNamedGrabCount();
