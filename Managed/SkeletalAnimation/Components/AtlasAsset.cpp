/*
 * Reads an asset's atlas on first request and answers the kept one afterwards. Failures are logged
 * and answered with null.
 */
#include "Managed/SkeletalAnimation/Components/AtlasAsset.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/SkeletalAnimation/Components/AtlasMaterialLoader.h"
#include "Managed/SkeletalAnimation/Components/ComponentSupport.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoTextReader.h"

namespace SkeletalAnimation
{
using DorodEngine::Debug_o;
using DorodEngine::Object_o;

Atlas_o* AtlasAsset_o::GetAtlas()
{
    if (atlas != nullptr)
        return atlas;
    if (!Object_o::op_Implicit(atlasFile))
    {
        // No failure is remembered, so each later call checks, logs and tries again until the
        // asset is filled in.
        Debug_o::LogError(vo::Concat(kAtlasFileMissing, get_name()), this);
        return nullptr;
    }
    if (materials == nullptr || materials->maxLength == 0)
    {
        Debug_o::LogError(vo::Concat(kAtlasMaterialsMissing, get_name()), this);
        return nullptr;
    }
    try
    {
        vo::StringReader_o* reader = vo::New<vo::StringReader_o>(atlasFile->get_text());
        Atlas_o* read = vo::New<Atlas_o>(reader, vo::StringNew(""), reinterpret_cast<TextureLoader_o*>(vo::New<AtlasMaterialLoader_o>(this)));
        // The flip happens once for each reading, before the atlas is stored. Flipping a cached
        // atlas again would turn its coordinates back, and an error up to here leaves the cache
        // empty instead of half prepared.
        read->FlipV();
        atlas = read;
        return atlas;
    }
    catch (const vo::ManagedException& failure)
    {
        Debug_o::LogError(ReadFailureText(kAtlasReadFailed, get_name(), failure.GetException()), this);
        return nullptr;
    }
}
} // namespace SkeletalAnimation
