/*
 * Hands out material copies set up for stencil work and counts how many holders each has. Add
 * walks one static list for an entry with the same base and settings, and builds and appends a new
 * copy when none fits. Remove walks the same list by the copy and drops the entry when its count
 * reaches zero. Each successful Add therefore needs one Remove with the material it returned. The
 * lookup is linear, and nothing here locks the list.
 */
#include "Managed/UI/Core/StencilMaterial.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/UI/Core/Misc.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine::UI
{
namespace
{
constexpr int32_t kHideAndDontSave = 61;

// The property ids, interned once.
struct StencilPropertyIds
{
    int32_t stencil;
    int32_t op;
    int32_t comp;
    int32_t readMask;
    int32_t writeMask;
    int32_t colorMask;
    int32_t useAlphaClip;
};

const StencilPropertyIds& PropertyIds()
{
    // Filled on the first call and not at program start, since the lookups create managed strings.
    // The initialisers must follow the order of the struct's fields.
    static const StencilPropertyIds s_Ids{
        Shader_o::PropertyToID(vo::StringNew(kStencilProperty)),
        Shader_o::PropertyToID(vo::StringNew(kStencilOpProperty)),
        Shader_o::PropertyToID(vo::StringNew(kStencilCompProperty)),
        Shader_o::PropertyToID(vo::StringNew(kStencilReadMaskProperty)),
        Shader_o::PropertyToID(vo::StringNew(kStencilWriteMaskProperty)),
        Shader_o::PropertyToID(vo::StringNew(kColorMaskProperty)),
        Shader_o::PropertyToID(vo::StringNew(kUseAlphaClipProperty)),
    };
    return s_Ids;
}

const char* OpName(StencilOp op)
{
    switch (op)
    {
    case StencilOp::Keep: return "Keep";
    case StencilOp::Zero: return "Zero";
    case StencilOp::Replace: return "Replace";
    }
    // No name for this value; ValueText then prints the number, so an operation of 5 reads "5".
    return nullptr;
}

const char* CompareName(CompareFunction comp)
{
    switch (comp)
    {
    case CompareFunction::Equal: return "Equal";
    case CompareFunction::Always: return "Always";
    }
    return nullptr;
}

const char* ColorMaskName(ColorWriteMask mask)
{
    switch (mask)
    {
    // Written as a digit and not as "None"; the variant's name shows "ColorMask:0".
    case ColorWriteMask::None: return "0";
    case ColorWriteMask::All: return "All";
    }
    return nullptr;
}

// A named enumeration value by its name, any other by its number.
template <class E> vo::Vo2ZozString* ValueText(E value, const char* name)
{
    return name != nullptr ? vo::StringNew(name) : vo::Concat(static_cast<int32_t>(value));
}
} // namespace

Material_o* StencilMaterial_o::Add(Material_o*, int32_t)
{
    return nullptr;
}

Material_o* StencilMaterial_o::Add(Material_o* baseMat, int32_t stencilID, StencilOp operation,
                                   CompareFunction compareFunction, ColorWriteMask colorWriteMask)
{
    // 255 sets all eight bits of both masks, so the whole stencil value is read and written.
    return Add(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255);
}

Material_o* StencilMaterial_o::Add(Material_o* baseMat, int32_t stencilID, StencilOp operation,
                                   CompareFunction compareFunction, ColorWriteMask colorWriteMask, int32_t readMask,
                                   int32_t writeMask)
{
    // Both conditions on the left are needed: reference 0 with no colours written still gets a
    // variant. A base returned here is not counted, and passing it to Remove later finds no entry.
    if ((stencilID <= 0 && colorWriteMask == ColorWriteMask::All) || IsNull(baseMat))
        return baseMat;

    const StencilPropertyIds& ids = PropertyIds();
    // The alpha clip property is left out of this list because it is optional; it is tested on its
    // own further down.
    const struct
    {
        int32_t id;
        const char* name;
    } required[] = {{ids.stencil, kStencilProperty},     {ids.op, kStencilOpProperty},
                    {ids.comp, kStencilCompProperty},    {ids.readMask, kStencilReadMaskProperty},
                    {ids.writeMask, kStencilWriteMaskProperty}, {ids.colorMask, kColorMaskProperty}};
    for (const auto& property : required)
    {
        if (!baseMat->HasProperty(property.id))
        {
            Debug_o::LogWarning(vo::Concat("Material ", baseMat->get_name(), " doesn't have ", property.name,
                                           " property: it cannot be masked"),
                                baseMat);
            // Leaves at the first property that is lacking, so one request logs one warning, and
            // the list is still untouched.
            return baseMat;
        }
    }

    StencilMatEntryList* list = vo_GetStatics()->m_List;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        StencilMaterial_MatEntry_o* entry = list->At(i);
        // Every setting that shapes the copy is compared except useAlphaClip, which follows from
        // the operation and the write mask and so cannot differ when they agree.
        if (DorodEngine::Object_o::op_Equality(entry->baseMat, baseMat) && entry->stencilId == stencilID &&
            entry->operation == operation && entry->compareFunction == compareFunction &&
            entry->readMask == readMask && entry->writeMask == writeMask && entry->colorMask == colorWriteMask)
        {
            // Two equal requests leave the count at 2, and it takes two removals to destroy the
            // copy.
            ++entry->count;
            return entry->customMat;
        }
    }

    auto* entry = vo::New<StencilMaterial_MatEntry_o>();
    entry->count = 1;
    entry->baseMat = baseMat;
    // All changes below go to this copy, so other users of the base keep their look.
    entry->customMat = NewMaterialCopy(baseMat);
    entry->customMat->set_hideFlags(kHideAndDontSave);
    entry->stencilId = stencilID;
    entry->operation = operation;
    entry->compareFunction = compareFunction;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorWriteMask;
    // True only for a variant that can alter the stencil: Replace with write mask 3 gives true,
    // while Keep, or any operation with write mask 0, gives false.
    entry->useAlphaClip = operation != StencilOp::Keep && writeMask > 0;

    entry->customMat->set_name(vo::Concat(
        "Stencil Id:", stencilID, ", Op:", ValueText(operation, OpName(operation)),
        ", Comp:", ValueText(compareFunction, CompareName(compareFunction)), ", WriteMask:", writeMask,
        ", ReadMask:", readMask, ", ColorMask:", ValueText(colorWriteMask, ColorMaskName(colorWriteMask)),
        ", AlphaClip:", entry->useAlphaClip, " (", baseMat->get_name(), ")"));

    Material_o* custom = entry->customMat;
    custom->SetInt(ids.stencil, stencilID);
    custom->SetInt(ids.op, static_cast<int32_t>(operation));
    custom->SetInt(ids.comp, static_cast<int32_t>(compareFunction));
    custom->SetInt(ids.readMask, readMask);
    custom->SetInt(ids.writeMask, writeMask);
    custom->SetInt(ids.colorMask, static_cast<int32_t>(colorWriteMask));
    if (custom->HasProperty(ids.useAlphaClip))
        custom->SetInt(ids.useAlphaClip, entry->useAlphaClip ? 1 : 0);
    // The strong handle is never freed, which keeps the cached string from being collected between
    // calls.
    static vo::Vo2ZozString* const s_Keyword = static_cast<vo::Vo2ZozString*>(
        vo::GCHandleGetTarget(vo::GCHandleNew(vo::StringNew(kAlphaClipKeyword), vo::kGCHandleKindStrong)));
    // The keyword is set both ways, because the copy may have taken it over from its base already
    // enabled.
    if (entry->useAlphaClip)
        custom->EnableKeyword(s_Keyword);
    else
        custom->DisableKeyword(s_Keyword);

    // Appended last, so the list holds only entries that are fully set up.
    list->Add(entry);
    return custom;
}

void StencilMaterial_o::Remove(Material_o* customMat)
{
    // A material that was already destroyed counts as null too and stops here.
    if (IsNull(customMat))
        return;
    StencilMatEntryList* list = vo_GetStatics()->m_List;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        StencilMaterial_MatEntry_o* entry = list->At(i);
        // Matched by the copy and not the base, so handing in a base material changes nothing.
        if (!DorodEngine::Object_o::op_Equality(entry->customMat, customMat))
            continue;
        if (--entry->count == 0)
        {
            Misc_o::DestroyImmediate(entry->customMat);
            entry->baseMat = nullptr;
            list->RemoveAt(i);
        }
        // Leaving right after the match also means the shift caused by RemoveAt cannot upset the
        // loop.
        return;
    }
}

void StencilMaterial_o::ClearAll()
{
    StencilMatEntryList* list = vo_GetStatics()->m_List;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        StencilMaterial_MatEntry_o* entry = list->At(i);
        // Destroys the copy whatever its count. Holders may still call Remove afterwards; it finds
        // no entry and does nothing.
        Misc_o::DestroyImmediate(entry->customMat);
        entry->baseMat = nullptr;
    }
    list->Clear();
}

void StencilMaterial_MatEntry_o::Constructor() {}
} // namespace DorodEngine::UI

namespace DorodEngine::UI
{
StencilMatEntryList* StencilMaterial_o::entries()
{
    // The live list and not a copy, so changes made through it reach the cache.
    return vo_GetStatics()->m_List;
}
} // namespace DorodEngine::UI
