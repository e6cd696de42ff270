// SpaceShooter.SaveSerializer: a save root to the text of its envelope and
// back. The current format tag is "save-v2"; texts of the older format (tag
// "records-v1") are migrated. An enciphered payload goes through the save
// cipher under the key the game's configuration sets (GameConfig's
// saveCipherKey); without one, saves are written unenciphered (one warning)
// and enciphered texts do not read.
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
    STATIC_FIELD(Private, bool, keyWarned),
    // Never null: a default root for text of an unknown tag (no notice) or
    // text that cannot be read (logged, error notice). failed, when given,
    // is set to whether the text could not be read.
    STATIC_METHOD(Public, SaveRoot_o*, Parse, (vo::Vo2ZozString* text)),
    STATIC_METHOD(Public, SaveRoot_o*, Parse, (vo::Vo2ZozString* text, bool* failed)),
    // The envelope's JSON (pretty-printed unless encrypt); false after the
    // error notice, with the empty text, when it cannot be built.
    STATIC_METHOD(Public, bool, Serialize, (SaveRoot_o* root, bool encrypt, vo::Vo2ZozString** text)),
    // The save cipher's text forms under the key of BuildKey.
    STATIC_METHOD(Public, vo::Vo2ZozString*, Encrypt, (vo::Vo2ZozString * text)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, Decrypt, (vo::Vo2ZozString * text)),
    // The cipher key: the configuration's 32 hexadecimal digits, else null.
    STATIC_METHOD(Public, vo::Vo2ZozString*, BuildKey, ()),
    // BuildKey, raising InvalidOperationException without a key.
    STATIC_METHOD(Private, vo::Vo2ZozString*, KeyOrRaise, ()));
} // namespace SpaceShooter
