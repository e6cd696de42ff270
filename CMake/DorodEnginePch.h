// The precompiled header of the engine's native sources: the standard
// headers and the engine headers that most native sources read (each read
// by more than one source in seven of the player's build). Chosen by
// counting which headers the objects read; a header that a source uses is
// still included by that source, which the normal build, compiled without
// this header, checks.
#pragma once

#include "CMake/DorodPch.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/Log.h"

#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"
#include "Runtime/Utilities/Math/MathUtils.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include "Runtime/Utilities/StringFormat.h"

#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include "Platform/ScriptingRuntime/VoTypes.h"

#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/InternedString.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRecord.h"

#include "Runtime/Serialize/ResourcePathFromFile.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferBase.h"

#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"

#include "Runtime/Serialize/TransferFunctionsFwd.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAliases.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Runtime/GfxDevice/TransformState.h"
