/*
 * Wraps playable handles in typed values for scripts. Layer mixer, offset and controller values
 * check a handle's playable type before they store it, and take their null value from a static of
 * their class. Clip and mixer values only hand out and compare the handle they hold. Equality
 * always goes through the handle's own operator.
 */
#include "Managed/DorodEngine/AnimationModule/AnimationPlayables.h"

namespace DorodEngine
{
namespace
{
// Raises InvalidCastException when a valid handle belongs to a playable of a type other than T. A
// handle that is not valid passes, so a null handle can be wrapped.
template <class T>
void CheckAnimationPlayableHandle(PlayableHandle_v& handle)
{
    if (PlayableHandle_IsValid(&handle) && !PlayableHandle_IsPlayableOfTypeOf<T>(&handle))
        vo::Raise(vo::CreateException(vo::corlib::InvalidCastException(),
                                      "Can't set handle: the playable is not of the correct type."));
}
} // namespace

PlayableHandle_v AnimationClipPlayable_v::GetHandle()
{
    return m_Handle;
}

bool AnimationClipPlayable_v::Equals(AnimationClipPlayable_v other)
{
    return PlayableHandle_v::op_Equality(m_Handle, other.m_Handle);
}

PlayableHandle_v AnimationMixerPlayable_v::GetHandle()
{
    return m_Handle;
}

bool AnimationMixerPlayable_v::Equals(AnimationMixerPlayable_v other)
{
    return PlayableHandle_v::op_Equality(m_Handle, other.m_Handle);
}

void AnimationLayerMixerPlayable_v::Constructor(PlayableHandle_v handle)
{
    // Checked before the store, so a refused handle never reaches m_Handle.
    CheckAnimationPlayableHandle<AnimationLayerMixerPlayable_v>(handle);
    m_Handle = handle;
}

AnimationLayerMixerPlayable_v AnimationLayerMixerPlayable_v::get_Null()
{
    AnimationLayerMixerPlayable_v value{};
    // Fills the handle directly from the class's static, without running the checking constructor.
    value.m_Handle = vo_GetStatics()->m_NullPlayable;
    return value;
}

PlayableHandle_v AnimationLayerMixerPlayable_v::GetHandle()
{
    return m_Handle;
}

bool AnimationLayerMixerPlayable_v::Equals(AnimationLayerMixerPlayable_v other)
{
    return PlayableHandle_v::op_Equality(m_Handle, other.m_Handle);
}

void AnimationOffsetPlayable_v::Constructor(PlayableHandle_v handle)
{
    CheckAnimationPlayableHandle<AnimationOffsetPlayable_v>(handle);
    m_Handle = handle;
}

AnimationOffsetPlayable_v AnimationOffsetPlayable_v::get_Null()
{
    AnimationOffsetPlayable_v value{};
    value.m_Handle = vo_GetStatics()->m_NullPlayable;
    return value;
}

PlayableHandle_v AnimationOffsetPlayable_v::GetHandle()
{
    return m_Handle;
}

bool AnimationOffsetPlayable_v::Equals(AnimationOffsetPlayable_v other)
{
    return PlayableHandle_v::op_Equality(m_Handle, other.m_Handle);
}

void AnimatorControllerPlayable_v::Constructor(PlayableHandle_v handle)
{
    // SetHandle refuses to replace a valid handle, so the field must hold the null handle before
    // the call.
    m_Handle = PlayableHandle_v::get_Null();
    SetHandle(handle);
}

AnimatorControllerPlayable_v AnimatorControllerPlayable_v::get_Null()
{
    AnimatorControllerPlayable_v value{};
    value.m_Handle = vo_GetStatics()->m_NullPlayable;
    return value;
}

void AnimatorControllerPlayable_v::SetHandle(PlayableHandle_v handle)
{
    // Tests the handle already held, not the new one: a value holding a null handle can still be
    // set, one holding a valid handle cannot.
    if (PlayableHandle_IsValid(&m_Handle))
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                      "Cannot call IPlayable.SetHandle on an instance that already contains a valid "
                                      "handle."));
    CheckAnimationPlayableHandle<AnimatorControllerPlayable_v>(handle);
    m_Handle = handle;
}

bool AnimatorControllerPlayable_v::Equals(AnimatorControllerPlayable_v other)
{
    return PlayableHandle_v::op_Equality(m_Handle, other.m_Handle);
}
} // namespace DorodEngine
