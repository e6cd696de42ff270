// SpaceShooter.SaveSerializer: a save root to the text of its envelope and
// back. The current format tag is "save-v2"; texts of the older format (tag
// "records-v1") and enciphered payloads need the format converter and the
// save cipher, which are not built yet: such a text reads as a default root
// after the error notice, as unreadable text does.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SaveSerializer, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Public, vo::Vo2ZozString*, currentTag, VO_LITERAL("save-v2")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, legacyTag, VO_LITERAL("records-v1")),
    // Never null: a default root for text of an unknown tag (no notice) or
    // text that cannot be read (logged, error notice). failed, when given,
    // is set to whether the text could not be read.
    STATIC_METHOD(Public, SaveRoot_o*, Parse, (vo::Vo2ZozString* text)),
    STATIC_METHOD(Public, SaveRoot_o*, Parse, (vo::Vo2ZozString* text, bool* failed)),
    // The envelope's JSON (pretty-printed unless encrypt); false after the
    // error notice, with the empty text, when it cannot be built.
    STATIC_METHOD(Public, bool, Serialize, (SaveRoot_o* root, bool encrypt, vo::Vo2ZozString** text)));
} // namespace SpaceShooter
