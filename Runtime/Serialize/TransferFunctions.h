// What the source of a serialized class includes before its Transfer
// template and DOROD_IMPLEMENT_SERIALIZE: every transfer kind and the
// reference transfer.
#pragma once

#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
