/*
 * Looks the clip up anew on each read of a nonzero ID and keeps no result.
 */
#include "Managed/DorodEngine/AnimationModule/AnimatorClipInfo.h"

namespace DorodEngine
{
AnimationClip_o* AnimatorClipInfo_v::get_clip()
{
    return m_ClipInstanceID != 0 ? ClipInstanceToScriptingObject(m_ClipInstanceID) : nullptr;
}

float AnimatorClipInfo_v::get_weight()
{
    return m_Weight;
}
} // namespace DorodEngine
