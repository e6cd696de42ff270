/*
 * Turns a save root into envelope text and back. Serialize decides whether the payload is
 * enciphered, records that choice with the application version and current tag in the envelope,
 * and writes the envelope as JSON. Parse reverses this: it reads the envelope, deciphers the
 * payload if flagged, then picks a reader by the format tag. Managed exceptions stop at these two
 * methods and become a notice and a result value, while Encrypt and Decrypt let them through to
 * their caller.
 */
#include "Managed/Game/Gameplay/SaveSerializer.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/Game/Gameplay/SaveEnvelope.h"
#include "Managed/Game/Save/CurrentSaveFormat.h"
#include "Managed/Game/Save/LegacySaveReader.h"
#include "Managed/Game/Save/SaveCipher.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace SpaceShooter
{
namespace
{
// Compares by character code, with case significant. Two nulls are equal, but null never equals a
// text, so an envelope without a format matches neither tag.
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
    // Cleared before any work, so the successful returns below need not touch it.
    if (failed != nullptr)
        *failed = false;
    // Made outside the try block so that both failure paths can return it. It holds only what
    // construction gives, without the OnNew step of CreateDefault.
    SaveRoot_o* result = vo::New<SaveRoot_o>();
    try
    {
        SaveEnvelope_o* envelope = vo::New<SaveEnvelope_o>();
        DorodEngine::JsonUtility_o::FromJsonOverwrite(text, envelope);
        // Deciphering must come before the readers, which expect a clear payload. With no key it
        // raises, so the text ends in the catch block as failed instead of being read as an empty
        // save.
        if (envelope->encrypted)
            envelope->payload = Decrypt(envelope->payload);
        vo_Statics* statics = vo_GetStatics();
        // The legacy reader also gets the version and tag, which its records need to bring
        // themselves up to date.
        if (SaveTextEquals(envelope->format, statics->legacyTag))
            return vo::New<LegacySaveReader_o>()->Convert(envelope->payload, envelope->version, envelope->format);
        if (SaveTextEquals(envelope->format, statics->currentTag))
            return CurrentSaveFormat_o::Parse(envelope->payload);
        // A format this build does not know: defaults, and the caller told
        // so, so that nothing saves over the text it could not read.
        GameLog_o::LogWarning(vo::Format("SaveSerializer: unknown save format {0}; defaults used",
                                         envelope->format != nullptr ? envelope->format : VO_LITERAL("(none)")));
        if (failed != nullptr)
            *failed = true;
        return result;
    }
    catch (const vo::ManagedException& failure)
    {
        vo::Vo2ZozException* exception = failure.GetException();
        DorodEngine::Debug_o::LogException(exception);
        // The notice is given the whole text that failed, not just the exception's message.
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
        SaveEnvelope_o* envelope = vo::New<SaveEnvelope_o>();
        // The key is tested before the envelope is filled because the fallback changes encrypt,
        // which then governs the stored flag, the payload and the pretty-printing alike.
        if (encrypt && BuildKey() == nullptr)
        {
            // Without a key the save is still kept, in the clear.
            if (!vo_GetStatics()->keyWarned)
                DorodEngine::Debug_o::LogWarning(VO_LITERAL(
                    "SaveSerializer: the configuration sets no save cipher key; saves are written unenciphered"));
            // Static, so the warning appears once per run and not at every save.
            vo_GetStatics()->keyWarned = true;
            encrypt = false;
        }
        // Must be set after the fallback above: a true flag over a clear payload would make Parse
        // try to decipher plain JSON.
        envelope->encrypted = encrypt;
        envelope->version = DorodEngine::Application_o::get_version();
        envelope->format = vo_GetStatics()->currentTag;
        envelope->payload = CurrentSaveFormat_o::ToJson(root);
        if (encrypt)
            envelope->payload = Encrypt(envelope->payload);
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

vo::Vo2ZozString* SaveSerializer_o::Encrypt(vo::Vo2ZozString* text)
{
    return vo::New<SaveCipher_o>(KeyOrRaise())->EncryptText(text);
}

vo::Vo2ZozString* SaveSerializer_o::Decrypt(vo::Vo2ZozString* text)
{
    return vo::New<SaveCipher_o>(KeyOrRaise())->DecryptText(text);
}

vo::Vo2ZozString* SaveSerializer_o::BuildKey()
{
    // The key is a setting of the game's configuration: 32 hexadecimal
    // digits, else none.
    GameConfig_o* config = GameConfig_o::get_Instance();
    // The configuration is tested first, since the key field can be read only when there is one.
    if (!DorodEngine::Object_o::op_Implicit(config) || config->saveCipherKey == nullptr ||
        config->saveCipherKey->length != 32)
        return nullptr;
    for (int32_t i = 0; i < 32; ++i)
    {
        const char16_t c = config->saveCipherKey->chars[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return nullptr;
    }
    return vo::StringNewUTF16(config->saveCipherKey->chars, 32);
}

vo::Vo2ZozString* SaveSerializer_o::KeyOrRaise()
{
    // The key is built again at each call, so a changed configuration applies from the next text
    // on.
    vo::Vo2ZozString* key = BuildKey();
    if (key == nullptr)
        vo::Raise(vo::CreateException(
            vo::corlib::InvalidOperationException(),
            "No save cipher key is set: the configuration's saveCipherKey must be 32 hexadecimal digits"));
    return key;
}
} // namespace SpaceShooter
