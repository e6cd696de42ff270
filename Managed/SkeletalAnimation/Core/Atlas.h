// SkeletalAnimation.Atlas: the texture pages of a skeleton and the regions
// packed into them, read from the atlas text format. Per page the lines are:
// page name, optional size (two values), format, filters (two), repeat; per
// region: name, rotate, position (two), size (two), optional splits (four),
// optional pads (four, only after splits), original size (two), offset (two)
// and index. Value lines are "key: value" or "key: a, b, ...", the key not
// examined; an empty line ends the page.
//
// Bad text raises: a line without a colon (System.Exception naming it), a
// line with fewer values than its place takes and data ending inside a page
// or region (FormatException naming the line), a bad number, boolean or
// member name (the class library's parse errors), a page whose size is still
// 0 after its texture was loaded (System.Exception naming the page). Read
// through the path constructor, every error is wrapped in one naming the
// file.
#pragma once

#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/AtlasRegion.h"
#include "Managed/SkeletalAnimation/Core/ExposedList.h"
#include "Platform/ScriptingRuntime/VoTextReader.h"
#include "Managed/SkeletalAnimation/Core/TextureLoader.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(Atlas, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private, ExposedList<AtlasPage_o*>*, pages),
    FIELD(Private, ExposedList<AtlasRegion_o*>*, regions),
    FIELD(Private, TextureLoader_o*, textureLoader),
    CTOR(Public, (vo::Vo2ZozString * path, TextureLoader_o* textureLoader)),
    CTOR(Public, (vo::TextReader_o * reader, vo::Vo2ZozString* imagesDir, TextureLoader_o* textureLoader)),
    CTOR(Public, (ExposedList<AtlasPage_o*> * pages, ExposedList<AtlasRegion_o*>* regions)),
    METHOD(Private, void, Load, (vo::TextReader_o * reader, vo::Vo2ZozString* imagesDir, TextureLoader_o* textureLoader)),
    METHOD(Public, void, FlipV, ()),
    METHOD(Public, AtlasRegion_o*, FindRegion, (vo::Vo2ZozString * name)),
    METHOD(Public, void, Dispose, ()),
    CPP(ExposedList<AtlasPage_o*>* Pages() const { return pages; }
        ExposedList<AtlasRegion_o*>* Regions() const { return regions; }));
} // namespace SkeletalAnimation
