/*
 * Finds or creates the textures that grab passes copy the current target into, and binds them in a
 * property sheet. AcquireGrabTexture is the common source: GrabPassIntoTexture uses it to grab at
 * once, while PrepareGrabPass reserves a texture in a GrabPassMap and GrabPassFromMap does the
 * copying when the pass is applied. The default texture and the list of named ones are shared by
 * both paths and last until they are released or forgotten.
 */
#include "Runtime/Shaders/GrabPasses.h"

#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderLabObjects.h"

#include <utility>
#include <vector>

const char* const kGrabTextureName = "GrabPass Temp";

namespace
{
GrabPassServices s_GrabServices;
GrabTexture s_DefaultGrabTexture = nullptr;
// A null texture in a pair records a name for which the pool gave nothing.
std::vector<std::pair<int32_t, GrabTexture>> s_NamedGrabs;

// Tests all the function pointers together, so that code behind this check can call any of them
// without a test of its own.
bool GrabServicesComplete()
{
    const GrabPassServices& s = s_GrabServices;
    return s.getCurrentCamera && s.describeGrab && s.preparedGrabRect && s.getTempBuffer && s.releaseTempBuffer &&
           s.setName && s.createSurfaces && s.getColorSurface && s.grabPixels && s.grabIntoSurface &&
           s.setToPropertySheet;
}

int32_t ResolveGrabName(int32_t name)
{
    return name == -1 ? GetDefaultGrabTextureName() : name;
}
} // namespace

void SetGrabPassServices(const GrabPassServices* services)
{
    s_GrabServices = services != nullptr ? *services : GrabPassServices();
}

GrabPassEntry* GrabPassMap::Find(int32_t name)
{
    auto it = m_Entries.find(name);
    return it != m_Entries.end() ? it->second.get() : nullptr;
}

GrabPassEntry& GrabPassMap::Insert(int32_t name)
{
    // operator[] makes an empty slot for a new name. A name already present returns its old entry
    // with its old values, so the caller has to set all the fields.
    std::unique_ptr<GrabPassEntry>& slot = m_Entries[name];
    if (slot == nullptr)
        slot = std::make_unique<GrabPassEntry>();
    return *slot;
}

int32_t GetDefaultGrabTextureName()
{
    static FastPropertyName name;
    if (name.index == -1)
        name.Init("_GrabTexture");
    return name.index;
}

GrabTexture AcquireGrabTexture(GrabCamera camera, int32_t name, bool isDefault, bool grabNow, bool& reused)
{
    reused = false;
    if (!GrabServicesComplete() || camera == nullptr)
        return nullptr;
    const GrabPassServices& s = s_GrabServices;
    GrabTextureDescription desc;
    GrabRect rect;
    s.describeGrab(camera, desc, rect);
    // Overrides what describeGrab reported: a target with 4 samples still gets a grab texture with
    // 1.
    desc.antiAliasing = 1;
    desc.depthFormat = 0;
    desc.flags = kGrabTextureCreationFlags;

    GrabTexture texture = nullptr;
    if (isDefault)
    {
        // Given back before the next request, so that the pool can hand out the same texture
        // again.
        if (s_DefaultGrabTexture != nullptr)
            s.releaseTempBuffer(s_DefaultGrabTexture);
        s_DefaultGrabTexture = nullptr;
        texture = s.getTempBuffer(desc);
        if (texture != nullptr)
            s.setName(texture, kGrabTextureName);
        s_DefaultGrabTexture = texture;
    }
    else
    {
        for (const auto& named : s_NamedGrabs)
        {
            if (named.first == name)
            {
                // Returns before the surfaces are created or pixels copied, which leaves the
                // earlier grab's image in place. The texture can be null here if the first request
                // failed.
                reused = true;
                return named.second;
            }
        }
        texture = s.getTempBuffer(desc);
        if (texture != nullptr)
            s.setName(texture, kGrabTextureName);
        // Also without a texture: the name is not asked for again until the
        // textures are released.
        s_NamedGrabs.emplace_back(name, texture);
    }
    if (texture == nullptr)
        return nullptr;
    s.createSurfaces(texture);
    if (grabNow)
        s.grabPixels(texture, rect);
    return texture;
}

void GrabPassIntoTexture(int32_t name, GlobalShaderState& context)
{
    if (!GrabServicesComplete())
        return;
    GrabCamera camera = s_GrabServices.getCurrentCamera();
    if (camera == nullptr)
        return;
    const int32_t resolved = ResolveGrabName(name);
    bool reused = false;
    // The test uses the unresolved name: a pass that spells out "_GrabTexture" resolves to the
    // same id but is handled as a named grab.
    GrabTexture texture = AcquireGrabTexture(camera, resolved, name == -1, true, reused);
    if (texture != nullptr)
        s_GrabServices.setToPropertySheet(texture, resolved, context.GetProperties());
}

bool PrepareGrabPass(GrabPassMap& map, const ShaderLab::Pass& pass, GrabCamera camera)
{
    const bool isDefault = pass.grabTextureName == -1;
    const int32_t name = ResolveGrabName(pass.grabTextureName);
    if (map.Find(name) != nullptr)
        return true;
    if (!GrabServicesComplete())
        return false;
    const GrabPassServices& s = s_GrabServices;
    bool reused = false;
    // Nothing is copied yet; the pixels are wanted as they are when the draw queue reaches the
    // pass.
    GrabTexture texture = AcquireGrabTexture(camera, name, isDefault, false, reused);
    if (texture == nullptr)
        return false;
    RenderSurfaceBase* surface = s.getColorSurface(texture);
    if (surface == nullptr)
        return false;
    GrabPassEntry& entry = map.Insert(name);
    entry.texture = texture;
    entry.surface = surface;
    entry.rect = s.preparedGrabRect(camera, texture);
    GrabRect ignored;
    s.describeGrab(camera, entry.description, ignored);
    entry.description.antiAliasing = 1;
    entry.description.depthFormat = 0;
    entry.description.flags = kGrabTextureCreationFlags;
    // A reused texture already has its image, so its entry starts as grabbed.
    entry.flags = (isDefault ? kGrabEntryDefault : 0) | (reused ? kGrabEntryGrabbed : 0);
    s.setToPropertySheet(texture, name, GetGlobalShaderState().GetProperties());
    return true;
}

void GrabPassFromMap(int32_t name, GlobalShaderState& context, GrabPassMap& map)
{
    GrabPassEntry* entry = map.Find(ResolveGrabName(name));
    if (entry == nullptr || !GrabServicesComplete())
        return;
    // Compares the whole value, not one bit. A named entry goes from 0 to 2 and is then skipped; a
    // default entry goes from 1 to 3, which is still not 2, so it grabs each time.
    if (entry->flags != kGrabEntryGrabbed)
    {
        s_GrabServices.grabIntoSurface(entry->surface, entry->rect);
        entry->flags |= kGrabEntryGrabbed;
    }
    s_GrabServices.setToPropertySheet(entry->texture, ResolveGrabName(name), context.GetProperties());
}

void ReleaseGrabTextures()
{
    // Needs the release function alone, not the full set of services. Without it the textures are
    // just forgotten.
    if (s_GrabServices.releaseTempBuffer != nullptr)
    {
        if (s_DefaultGrabTexture != nullptr)
            s_GrabServices.releaseTempBuffer(s_DefaultGrabTexture);
        for (const auto& named : s_NamedGrabs)
        {
            if (named.second != nullptr)
                s_GrabServices.releaseTempBuffer(named.second);
        }
    }
    ForgetGrabTextures();
}

void ForgetGrabTextures()
{
    s_DefaultGrabTexture = nullptr;
    s_NamedGrabs.clear();
}

GrabTexture GetDefaultGrabTexture()
{
    return s_DefaultGrabTexture;
}

size_t GetNamedGrabCount()
{
    return s_NamedGrabs.size();
}
