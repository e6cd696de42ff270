// The precompiled header of the managed assemblies' sources: the standard
// headers, the scripting runtime's class forms and the engine API's most
// included classes. After the class metadata moved to one source a type,
// reading these headers was most of a managed source's compile time.
#pragma once

#include "CMake/DorodPch.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
