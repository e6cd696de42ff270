// Start-up of the scripting side for the fuzz programs that read script
// fields: the engine classes, the scripting runtime with the engine's managed
// assemblies and one assembly of the program's own classes, and a mono
// manager awoken over them (which registers the field transfer kinds).
#pragma once

namespace vo
{
struct ImageInfo;
}

// Runs once per process; later calls return at once. `registerClasses`
// registers the program's classes in `assembly` and returns its image (a
// null assembly: the engine's assemblies only, and no registration). The
// field transfer kinds' tables are freed at exit, so that the leak check then
// sees only what an input left behind.
void StartScriptingForFuzzing(const char* assembly, vo::ImageInfo* (*registerClasses)());
