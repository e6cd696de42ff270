/*
 * Loads the listed banks into the audio studio and keeps its listener in place. Load sends each
 * name through BankPath, which gives a full path or null, and carries on past any bank that fails.
 * LateUpdate is independent of the loading and shares only the studio's single System with it.
 */
#include "Managed/Game/Audio/StudioBankLoader.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/AudioStudio/AudioStudio.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string>

namespace SpaceShooter
{
vo::Vo2ZozString* StudioBankLoader_o::BankPath(vo::Vo2ZozString* name)
{
    if (name == nullptr || vo::StringLength(name) == 0)
        return nullptr;
    const std::string text = DorodEngine::support::Utf8(name);
    // The dots are refused only as the whole name: "a..b" passes, while "../a" is caught by its
    // slash.
    if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos || text == "." || text == "..")
    {
        DorodEngine::Debug_o::LogError(vo::Concat("StudioBankLoader: not a bank file name: ", name));
        return nullptr;
    }
    return vo::Concat(DorodEngine::Application_o::streamingAssetsPath(), "/", name);
}

void StudioBankLoader_o::Load()
{
    audiostudio::System& studio = audiostudio::System::Get();
    if (banks != nullptr)
        for (uintptr_t i = 0; i < banks->maxLength; ++i)
        {
            vo::Vo2ZozString* path = BankPath(banks->Data()[i]);
            // No message here: BankPath has already logged a refused name, and a null or empty
            // entry is passed over silently.
            if (path == nullptr)
                continue;
            audiostudio::Bank* bank = nullptr;
            // The studio reports the file and the reason; the name goes to
            // the engine's log.
            if (studio.loadBankFile(DorodEngine::support::Utf8(path), &bank) != audiostudio::kResultOk)
            {
                DorodEngine::Debug_o::LogError(vo::Concat("StudioBankLoader: bank not loaded: ", banks->Data()[i]));
                continue;
            }
            if (preloadSampleData)
                bank->loadSampleData();
        }
    // One flush after the loop covers the sample data of all the banks, and it runs even when
    // banks is null.
    studio.flushSampleLoading();
}

void StudioListener_o::LateUpdate()
{
    DorodEngine::Transform_o* t = get_transform();
    const DorodEngine::Vector3_v p = t->get_position(), f = t->get_forward(), u = t->get_up();
    audiostudio::Attributes3D at;
    // The engine and the studio have separate vector types, so the components are copied one by
    // one, with no axis flipped or scaled.
    at.position = audiostudio::Vector3{p.x, p.y, p.z};
    at.forward = audiostudio::Vector3{f.x, f.y, f.z};
    at.up = audiostudio::Vector3{u.x, u.y, u.z};
    audiostudio::System::Get().SetListenerAttributes(0, at);
}
} // namespace SpaceShooter
