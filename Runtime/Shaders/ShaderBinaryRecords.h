// The serialized sub-program records that binary program data is parsed into,
// under the names the parser and the variant builder use.
#pragma once

#include "Runtime/Shaders/SerializedSubProgram.h"

namespace ShaderBinary
{
using ::BufferBinding;
using ::MatrixParameter;
using ::ParserBindChannels;
using ::SamplerParameter;
using ::SerializedSubProgram;
using ::ShaderBindChannel;
using ::TextureParameter;
using ::UAVParameter;
using ::VectorParameter;
using ConstantBuffer = ::SerializedConstantBuffer;
} // namespace ShaderBinary
