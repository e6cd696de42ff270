#include "Managed/Game/Gameplay/SaveSerializer.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/Game/Gameplay/SaveEnvelope.h"
#include "Managed/Game/Save/LegacySaveReader.h"
#include "Managed/Game/Levels/GameUtil.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace SpaceShooter
{
namespace
{
bool SaveTextEquals(vo::Vo2ZozString* a, vo::Vo2ZozString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->length != b->length)
        return false;
    for (int32_t i = 0; i < a->length; ++i)
        if (a->chars[i] != b->chars[i])
            return false;
    return true;
}
} // namespace

SaveRoot_o* SaveSerializer_o::Parse(vo::Vo2ZozString* text)
{
    return Parse(text, nullptr);
}

SaveRoot_o* SaveSerializer_o::Parse(vo::Vo2ZozString* text, bool* failed)
{
    if (failed != nullptr)
        *failed = false;
    SaveRoot_o* result = vo::New<SaveRoot_o>();
    try
    {
        SaveEnvelope_o* envelope = vo::New<SaveEnvelope_o>();
        DorodEngine::JsonUtility_o::FromJsonOverwrite(text, envelope);
        if (envelope->encrypted)
            vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "The save cipher is not available."));
        vo_Statics* statics = vo_GetStatics();
        if (SaveTextEquals(envelope->format, statics->legacyTag))
            return vo::New<LegacySaveReader_o>()->Convert(envelope->payload, envelope->version, envelope->format);
        if (SaveTextEquals(envelope->format, statics->currentTag))
            return SaveRoot_o::FromJson(envelope->payload);
        return result;
    }
    catch (const vo::ManagedException& failure)
    {
        vo::Vo2ZozException* exception = failure.GetException();
        DorodEngine::Debug_o::LogException(exception);
        GameUtil_o::ShowErrorNotice(exception->message, exception->stackTrace, text);
        if (failed != nullptr)
            *failed = true;
        return result;
    }
}

bool SaveSerializer_o::Serialize(SaveRoot_o* root, bool encrypt, vo::Vo2ZozString** text)
{
    try
    {
        if (encrypt)
            vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "The save cipher is not available."));
        SaveEnvelope_o* envelope = vo::New<SaveEnvelope_o>();
        envelope->encrypted = encrypt;
        envelope->version = DorodEngine::Application_o::get_version();
        envelope->format = vo_GetStatics()->currentTag;
        envelope->payload = DorodEngine::JsonUtility_o::ToJson(root, false);
        *text = DorodEngine::JsonUtility_o::ToJson(envelope, !encrypt);
        return true;
    }
    catch (const vo::ManagedException& failure)
    {
        vo::Vo2ZozException* exception = failure.GetException();
        GameUtil_o::ShowErrorNotice(exception->message, exception->stackTrace, VO_LITERAL(""));
        *text = VO_LITERAL("");
        return false;
    }
}
} // namespace SpaceShooter
