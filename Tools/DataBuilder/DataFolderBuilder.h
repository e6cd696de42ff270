// Writes a whole player Data folder from a game description, through the
// engine's own write transfers and the serialized-file writer:
//
//   boot.config                     the description's boot options
//   globalgamemanagers              every global manager class the engine
//                                   has, each under local identifier index + 1
//   globalgamemanagers.assets       a PreloadData as object 1
//   level<i>                        scene i: its level managers, then each
//                                   game object with its Transform and
//                                   components (survivors of scene loads
//                                   carry the tag kSurvivorTagName, the
//                                   first user tag of the tag manager)
//   sharedassets<i>.assets          a PreloadData as object 1
//   dorod default resources         one object for each entry of the engine's
//                                   built-in resource table whose class exists
//   Resources/dorod_builtin_extra   the second built-in file (no objects)
#pragma once

#include "Tools/DataBuilder/GameDescription.h"

#include <string>

namespace databuilder
{
// The engine version the files and the build settings name.
extern const char kEngineVersion[];

// Writes the Data folder for description into folder, creating the folder
// (and its "Resources" subfolder) when missing; existing files of the same
// names are replaced. The engine's classes must be registered and numbered
// and the game-manager class table filled (engine start-up). While it
// writes, the builder installs a persistent manager of its own that maps the
// objects it creates to their files; the caller's manager is put back before
// it returns. The game objects are created in the object registry for the
// time of the build and destroyed again. False, with error naming the
// scene, the object or the file, when a component cannot be added, a
// reference leaves the written files, or a file cannot be written. Main
// thread.
bool BuildDataFolder(const GameDescription& description, const std::string& folder, std::string& error);

// Starts the scripting runtime with the player's compiled assemblies and a
// mono manager over them (not entered in any written file), so that script
// components are written with every serialized field of their class. A
// managed exception of a script's constructor is logged, not fatal. Once per
// process: later calls answer whether the first one succeeded. Main thread,
// after the engine classes are registered.
bool StartBuilderScripting();
} // namespace databuilder
