// Fuzzes the save text readers: the input is a save file's text. The
// serializer's parse always ends with a save root (a default one for text it
// cannot read); the cipher's text decoder ends with a text or, for text
// shorter than its vector, an out-of-range error; the older format's
// reader over the same text as a payload ends with a root or a managed
// exception.
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptingFuzzSupport.h"

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Save/LegacySaveReader.h"
#include "Managed/Game/Save/SaveCipher.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static bool s_Started = [] {
        // Every engine native: the JSON utility's, the log's and the ones the
        // error notice reaches.
        SetScriptingInternalCallRegistration(&RegisterAllInternalCalls);
        StartScriptingForFuzzing(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly);
        RegisterJSONSerializationCommands();
        // A configuration with a test key, so that enciphered payloads are
        // deciphered as the game's are.
        SpaceShooter::GameConfig_o* config =
            DorodEngine::ScriptableObject_CreateInstanceOf<SpaceShooter::GameConfig_o>();
        config->saveCipherKey = VO_LITERAL("00112233445566778899aabbccddeeff");
        vo::GCHandleNew(config, vo::kGCHandleKindStrong);
        SpaceShooter::GameConfig_o::vo_GetStatics()->s_Instance = config;
        return true;
    }();
    (void)s_Started;
    vo::Vo2ZozString* text = vo::StringNewLength(reinterpret_cast<const char*>(data), size);

    bool failed = false;
    SpaceShooter::SaveRoot_o* root = SpaceShooter::SaveSerializer_o::Parse(text, &failed);
    if (root == nullptr || root->play == nullptr || root->scores == nullptr)
        std::abort();

    try
    {
        vo::Vo2ZozString* plain = vo::New<SpaceShooter::SaveCipher_o>(SpaceShooter::SaveSerializer_o::BuildKey())
                                      ->DecryptText(text);
        if (plain == nullptr || plain->length > text->length)
            std::abort();
    }
    catch (const vo::ManagedException& e)
    {
        if (text->length >= 16 || vo::IsInst(e.GetException(), vo::corlib::ArgumentOutOfRangeException()) == nullptr)
            std::abort();
    }

    try
    {
        SpaceShooter::SaveRoot_o* migrated =
            vo::New<SpaceShooter::LegacySaveReader_o>()->Convert(text, VO_LITERAL("1.0"), VO_LITERAL("records-v1"));
        if (migrated == nullptr)
            std::abort();
    }
    catch (const vo::ManagedException&)
    {
        // Exceptions propagate from the migration by design.
    }
    return 0;
}
