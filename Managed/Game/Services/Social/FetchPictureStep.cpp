/*
 * Fetches a user's picture in two stages: an SDK request for its address, then a download of the
 * image. Run starts the request, OnResult reads the address and starts DownloadRoutine on the
 * service, and the routine stores the texture in the service's data. Every path that stops early
 * calls Finish(false).
 */
#include "Managed/Game/Services/Social/FetchPictureStep.h"

#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWW.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Social/SocialCast.h"
#include "Managed/Game/Services/Social/SocialService.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string>

namespace SpaceShooter
{
namespace
{
// Gives null for a null dictionary, so OnResult can look up nested members without checking each
// level.
vo::Vo2ZozObject* PictureMember(SocialDictionary* dictionary, const char* key)
{
    vo::Vo2ZozObject* value = nullptr;
    if (dictionary != nullptr)
        dictionary->TryGetValue(vo::StringNew(key), &value);
    return value;
}
} // namespace

void FetchPictureStep_o::Run()
{
    if (!SocialSdk_o::get_IsLoggedIn() || !HasPermissions(SocialStep_o::vo_GetStatics()->readPermissions))
    {
        Finish(false);
        return;
    }
    // With redirect=false the reply describes the picture, including its address, instead of being
    // the image.
    SocialSdk_o::API(vo::Format("{0}/picture?type=normal&redirect=false", userId), 0,
                     SdkResultCallback_o::New(this, vo::ClassGetMethod(FetchPictureStep_o::vo_Class(), "OnResult", 1)),
                     nullptr);
}

void FetchPictureStep_o::OnResult(SocialResult_o* result)
{
    if (CheckResult(result))
    {
        auto* data = SocialAs<SocialDictionary>(PictureMember(result->resultDictionary, "data"));
        if (data != nullptr && data->ContainsKey(VO_LITERAL("url")))
        {
            auto* address = SocialAs<vo::Vo2ZozString>(PictureMember(data, "url"));
            vo::NullCheck(service)->StartCoroutine(DownloadRoutine(address));
            // The coroutine now has the duty to call Finish, so this must not fall through to
            // Finish(false).
            return;
        }
    }
    Finish(false);
}

vo::Enumerator FetchPictureStep_o::DownloadRoutine(vo::Vo2ZozString* address)
{
    auto* www = vo::New<DorodEngine::WWW_o>(address);
    co_yield www;
    vo::Vo2ZozString* error = www->get_error();
    DorodEngine::Texture2D_o* texture = nullptr;
    if (error == nullptr)
    {
        // The starting size does not matter, since LoadImage resizes the texture.
        texture = vo::New<DorodEngine::Texture2D_o>(2, 2);
        if (!DorodEngine::ImageConversion_o::LoadImage(texture, www->get_bytes(), false))
        {
            DorodEngine::Object_o::Destroy(texture);
            texture = nullptr;
            error = VO_LITERAL("not an image");
        }
    }
    // Disposed only after the error and bytes have been read.
    www->Dispose();
    if (texture == nullptr)
    {
        GameLog_o::LogWarning(vo::Format("Social: the picture of {0} could not be downloaded: {1}", userId, error));
        Finish(false);
        co_return;
    }
    vo::NullCheck(service)->get_Data()->SetPicture(userId, texture);
    Finish(true);
}
} // namespace SpaceShooter
