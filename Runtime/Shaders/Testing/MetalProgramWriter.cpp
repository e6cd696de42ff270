/*
 * Turns one stage of a GLSL ES text into Metal source and wraps it in a program entry. ParseStage
 * sorts the stage's lines into declarations and remaining code, BuildMetalSource writes structs
 * from the declarations and renames the code through Translate, and BuildMetalEntry adds the blob,
 * the constant buffer layout and the resource list. Source and entry are built from separate
 * parses of the same text and must agree: both number samplers in declaration order and lay
 * uniforms out in declaration order. The work is done on text, line by line and word by word, with
 * no syntax tree.
 */
#include "Runtime/Shaders/Testing/MetalProgramWriter.h"

#include "Runtime/GfxDevice/ShaderSourceStages.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace ShaderAssetWriter
{
namespace
{
const char kMatrixPrefix[] = "hlslcc_mtx4x4";

struct GlslDeclaration
{
    std::string type;  // the GLSL type without precision ("vec4", "sampler2D")
    std::string name;
    int arraySize = 0; // 0: not an array
    int location = -1; // outputs with a layout; vertex inputs: their attribute
};

struct GlslStage
{
    // Declaration order matters in these lists: it sets the buffer offsets of the uniforms and the
    // texture units of the samplers.
    std::vector<GlslDeclaration> uniforms, samplers, inputs, outputs;
    // Everything else: helper functions and main, in order.
    std::string code;
};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsIdentifierChar(char c)
{
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsPrecision(const std::string& word)
{
    return word == "highp" || word == "mediump" || word == "lowp";
}

// "[prec] type name[N];" after the storage word: the words without the
// precision, the array size cut from the name.
bool ParseDeclaration(std::istringstream& words, GlslDeclaration& out)
{
    // For "highp vec4 m[4];" the loop stops at "vec4", the name is cut to "m" and the array size
    // becomes 4. False means no type or name was found, and the caller then drops the partly
    // filled result.
    std::string word;
    while (words >> word && IsPrecision(word))
    {
    }
    if (word.empty())
        return false;
    out.type = word;
    if (!(words >> word))
        return false;
    if (!word.empty() && word.back() == ';')
        word.pop_back();
    const size_t bracket = word.find('[');
    if (bracket != std::string::npos)
    {
        out.arraySize = std::atoi(word.c_str() + bracket + 1);
        word = word.substr(0, bracket);
    }
    out.name = word;
    return !out.name.empty();
}

// Relies on one declaration per line: a line is either taken whole as a declaration or kept whole
// as code. Precision statements and lines starting with '#' go to neither.
GlslStage ParseStage(const std::string& glsl, const std::string& stageName)
{
    core::string rest;
    const core::string block = ExtractDefineBlocks(core::string(stageName.c_str()), core::string(glsl.c_str()), &rest);
    GlslStage stage;
    std::istringstream lines(block.c_str());
    std::string line;
    while (std::getline(lines, line))
    {
        const std::string trimmed = Trim(line);
        if (trimmed.rfind("precision ", 0) == 0 || trimmed.rfind("#", 0) == 0)
            continue;
        int location = -1;
        std::string declaration = trimmed;
        if (trimmed.rfind("layout(", 0) == 0)
        {
            // For "layout(location = 1) out vec4 c;" the number after '=' gives location 1, and
            // "out vec4 c;" goes on to be parsed like a line without a layout.
            const size_t equals = trimmed.find('=');
            const size_t close = trimmed.find(')');
            if (equals != std::string::npos && close != std::string::npos && equals < close)
                location = std::atoi(trimmed.c_str() + equals + 1);
            declaration = close != std::string::npos ? Trim(trimmed.substr(close + 1)) : trimmed;
        }
        std::istringstream words(declaration);
        std::string storage;
        words >> storage;
        GlslDeclaration d;
        d.location = location;
        // An empty line has an empty storage word, which ends the test before back() is called on
        // an empty string. The parenthesis test keeps function-like lines out of the declarations.
        if ((storage == "uniform" || storage == "in" || storage == "out") && declaration.back() == ';' &&
            declaration.find('(') == std::string::npos && ParseDeclaration(words, d))
        {
            if (storage == "uniform")
                (d.type.rfind("sampler", 0) == 0 ? stage.samplers : stage.uniforms).push_back(d);
            else if (storage == "in")
                stage.inputs.push_back(d);
            else
                stage.outputs.push_back(d);
            continue;
        }
        // Keeps the untrimmed line, a layout prefix included, so the code retains its indentation
        // and order.
        stage.code += line + "\n";
    }
    return stage;
}

// A name outside the table comes back unchanged. Translate depends on this, as it sends every word
// it has no new name for through here, local variables and keywords included.
std::string MetalType(const std::string& glslType)
{
    static const std::map<std::string, std::string> kTypes = {
        {"float", "float"},   {"vec2", "float2"},  {"vec3", "float3"},   {"vec4", "float4"},
        {"int", "int"},       {"ivec2", "int2"},   {"ivec3", "int3"},    {"ivec4", "int4"},
        {"bool", "bool"},     {"mat2", "float2x2"}, {"mat3", "float3x3"}, {"mat4", "float4x4"},
        {"sampler2D", "texture2d<float>"},         {"samplerCube", "texturecube<float>"}};
    const auto found = kTypes.find(glslType);
    return found != kTypes.end() ? found->second : glslType;
}

// Bytes and alignment of a uniform in a Metal constant buffer (float3 takes
// the room of a float4).
void UniformSize(const GlslDeclaration& u, uint32_t& size, uint32_t& alignment, uint32_t& columns)
{
    // Types other than the three vectors count as one 4-byte value. The element size equals the
    // alignment, so array elements need no padding between them: vec3[2] takes 32 bytes, vec4[4]
    // takes 64.
    columns = u.type == "vec2" ? 2 : u.type == "vec3" ? 3 : u.type == "vec4" ? 4 : 1;
    alignment = columns == 1 ? 4 : columns == 2 ? 8 : 16;
    const uint32_t element = columns == 1 ? 4 : columns == 2 ? 8 : 16;
    size = element * uint32_t(u.arraySize > 0 ? u.arraySize : 1);
}

// All three conditions are needed: a plain vec4[4] without the prefix stays an array of vectors.
bool IsMatrixUniform(const GlslDeclaration& u)
{
    return u.type == "vec4" && u.arraySize == 4 && u.name.rfind(kMatrixPrefix, 0) == 0;
}

// The constant buffer of a stage's uniforms, laid out in declaration order.
ValueGroup UniformBuffer(const GlslStage& stage, const char* name)
{
    ValueGroup group;
    group.name = name;
    uint32_t offset = 0;
    for (const GlslDeclaration& u : stage.uniforms)
    {
        uint32_t size = 0, alignment = 0, columns = 0;
        UniformSize(u, size, alignment, columns);
        // Rounds up to the uniform's alignment. For float, vec3, vec2 the offsets are 0, 16 and
        // 32: the float ends at 4, which rounds up to 16, and the vec3 fills 16 to 32. The struct
        // in the Metal source lists the same members in the same order, so its layout must come
        // out the same.
        offset = (offset + alignment - 1) / alignment * alignment;
        ValueParam param;
        param.index = offset;
        if (IsMatrixUniform(u))
        {
            // The parameter carries the bare name, while the Metal struct keeps the prefixed one.
            // The -1 leaves out the array's terminator, so exactly the 13 prefix characters are
            // cut.
            param.name = u.name.substr(sizeof kMatrixPrefix - 1);
            param.rowCount = 4;
            param.columnCount = 4;
            param.isMatrix = 1;
        }
        else
        {
            param.name = u.name;
            param.columnCount = columns;
            param.arraySize = uint32_t(u.arraySize);
        }
        group.params.push_back(param);
        offset += size;
    }
    // Rounds the total up to a multiple of 16: the example above ends at 40 and gives 48.
    group.size = (offset + 15) / 16 * 16;
    return group;
}

// A call's arguments at top-level commas; text starts after the '(' and
// end receives the position after the matching ')'.
std::vector<std::string> SplitArguments(const std::string& text, size_t start, size_t& end)
{
    // At least one argument comes back, possibly empty, so callers may read the first. Without a
    // matching ')' the rest of the text becomes the last argument and end is the text's length.
    std::vector<std::string> arguments;
    int depth = 0;
    std::string current;
    for (size_t i = start; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '(')
            ++depth;
        // Depth is lowered for each ')', but only the one found at depth 0 ends the call. In "t,
        // f(a, b))" the inner ')' brings depth from 1 to 0 and is kept as text, giving "t" and "
        // f(a, b)".
        if (c == ')' && depth-- == 0)
        {
            arguments.push_back(current);
            end = i + 1;
            return arguments;
        }
        if (c == ',' && depth == 0)
        {
            arguments.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    end = text.size();
    arguments.push_back(current);
    return arguments;
}

// Renames the identifiers of GLSL statements into the Metal function's
// terms; member names after '.' stay.
std::string Translate(const std::string& code, const std::map<std::string, std::string>& names)
{
    // A single pass from left to right. Words are looked up in the input and never in the output,
    // so a replacement such as "input.uv" is not renamed again.
    std::string out;
    size_t i = 0;
    while (i < code.size())
    {
        // Anything that cannot start an identifier is copied as it is. Numbers are taken in one
        // go, or the "u" of "2u" would be looked up as a word of its own.
        if (!IsIdentifierChar(code[i]) || (code[i] >= '0' && code[i] <= '9'))
        {
            // A number runs on through its letters (1.0e5, 2u).
            if (code[i] >= '0' && code[i] <= '9')
                while (i < code.size() && (IsIdentifierChar(code[i]) || code[i] == '.'))
                    out += code[i++];
            else
                out += code[i++];
            continue;
        }
        size_t j = i;
        while (j < code.size() && IsIdentifierChar(code[j]))
            ++j;
        const std::string word = code.substr(i, j - i);
        // Without this, the field in "light.color" would be renamed whenever a uniform is also
        // called "color".
        const bool member = i > 0 && code[i - 1] == '.';
        i = j;
        if (member)
        {
            out += word;
            continue;
        }
        if (IsPrecision(word))
        {
            // Drops the spaces after the qualifier too, so "highp vec4 c" becomes "float4 c".
            while (i < code.size() && code[i] == ' ')
                ++i;
            continue;
        }
        if ((word == "texture" || word == "textureLod") && i < code.size() && code[i] == '(')
        {
            // "texture(_Tex, uv)" becomes "_Tex.sample(sampler_Tex, uv)", where sampler_Tex is the
            // parameter BuildMetalSource declares beside the texture. The call is consumed up to
            // its closing parenthesis.
            size_t end = 0;
            std::vector<std::string> arguments = SplitArguments(code, i + 1, end);
            i = end;
            const std::string sampler = Trim(arguments[0]);
            out += sampler + ".sample(sampler" + sampler;
            for (size_t a = 1; a < arguments.size(); ++a)
            {
                // Arguments are translated recursively, so a lookup nested in a coordinate is
                // converted too. The third argument of textureLod is the mip level, which Metal
                // takes as level(...).
                const std::string argument = Trim(Translate(arguments[a], names));
                out += ", " + (word == "textureLod" && a == 2 ? "level(" + argument + ")" : argument);
            }
            out += ")";
            continue;
        }
        const auto renamed = names.find(word);
        out += renamed != names.end() ? renamed->second : MetalType(word);
    }
    return out;
}

// The order of this table decides the attribute numbers, not the order in which the shader
// declares its inputs.
const char* const kVertexInputNames[] = {"in_POSITION0", "in_NORMAL0", "in_COLOR0", "in_TEXCOORD0",
                                         "in_TEXCOORD1", "in_TEXCOORD2", "in_TEXCOORD3", "in_TANGENT0"};

// Writes the structs first and fills names on the way, so all renames are known before the code is
// translated. Changing a member's name in a struct means changing its entry in names as well.
std::string BuildMetalSource(const std::string& glsl, bool vertex)
{
    const GlslStage stage = ParseStage(glsl, vertex ? "VERTEX" : "FRAGMENT");
    const char* buffer = vertex ? "VGlobals" : "FGlobals";
    std::map<std::string, std::string> names;
    std::ostringstream out;
    out << "#include <metal_stdlib>\n#include <metal_texture>\nusing namespace metal;\n";
    out << "struct " << buffer << "_Type\n{\n";
    for (const GlslDeclaration& u : stage.uniforms)
    {
        out << "    " << MetalType(u.type) << " " << u.name;
        if (u.arraySize > 0)
            out << "[" << u.arraySize << "]";
        out << ";\n";
        names[u.name] = std::string(buffer) + "." + u.name;
    }
    // Gives the struct a member when the stage has no uniforms, since the entry point takes the
    // buffer parameter in any case.
    if (stage.uniforms.empty())
        out << "    float4 _Unused;\n";
    out << "};\n";

    // Vertex inputs at the attributes the GLSL program binds them to (its
    // channel bindings, in the back end's attribute order).
    std::map<std::string, int> attributes;
    if (vertex)
    {
        // Counts only inputs the shader has: with in_TEXCOORD0 and in_POSITION0 declared, in that
        // order, position gets 0 and the texture coordinate 1.
        int location = 0;
        for (const char* name : kVertexInputNames)
            for (const GlslDeclaration& input : stage.inputs)
                if (input.name == name)
                    attributes[name] = location++;
    }
    out << "struct Mtl_" << (vertex ? "VertexIn" : "FragmentIn") << "\n{\n";
    if (!vertex)
        out << "    float4 mtl_FragCoord [[ position ]];\n";
    for (const GlslDeclaration& input : stage.inputs)
    {
        out << "    " << MetalType(input.type) << " " << input.name;
        if (vertex)
            out << " [[ attribute(" << (attributes.count(input.name) ? attributes[input.name] : 0) << ") ]]";
        else
            out << " [[ user(" << input.name << ") ]]";
        out << ";\n";
        names[input.name] = "input." + input.name;
    }
    if (vertex && stage.inputs.empty())
        out << "    float4 _Unused [[ attribute(0) ]];\n";
    out << "};\n";

    out << "struct Mtl_" << (vertex ? "VertexOut" : "FragmentOut") << "\n{\n";
    if (vertex)
        out << "    float4 mtl_Position [[ position ]];\n";
    for (const GlslDeclaration& output : stage.outputs)
    {
        out << "    " << MetalType(output.type) << " " << output.name;
        if (vertex)
            out << " [[ user(" << output.name << ") ]]";
        else
            out << " [[ color(" << (output.location >= 0 ? output.location : 0) << ") ]]";
        out << ";\n";
        names[output.name] = "output." + output.name;
    }
    // Declared only for shaders that mention it, because a depth output makes the fragment
    // function responsible for the depth value.
    if (!vertex && stage.code.find("gl_FragDepth") != std::string::npos)
        out << "    float mtl_Depth [[ depth(any) ]];\n";
    out << "};\n";
    names["gl_Position"] = "output.mtl_Position";
    names["gl_FragCoord"] = "input.mtl_FragCoord";
    names["gl_FragDepth"] = "output.mtl_Depth";
    names["discard"] = "discard_fragment()";
    names["inversesqrt"] = "rsqrt";
    names["mod"] = "fmod";
    names["dFdx"] = "dfdx";
    names["dFdy"] = "dfdy";

    // Helper functions come first; main becomes the entry point, whose
    // parameters bring the constant buffer, the textures and the stage input.
    const std::string code = Translate(stage.code, names);
    // Searched after translation, which leaves "void main()" as it is because neither word has a
    // new name. If it is not found, all the code is treated as the body.
    const size_t mainAt = code.find("void main()");
    std::string helpers = mainAt != std::string::npos ? code.substr(0, mainAt) : std::string();
    std::string body = mainAt != std::string::npos ? code.substr(mainAt + std::strlen("void main()")) : code;
    // An array parameter of a helper ("float4 m[4]") is a pointer to the
    // constant buffer's array.
    for (size_t at = helpers.find("float4 "); at != std::string::npos; at = helpers.find("float4 ", at + 1))
    {
        const size_t nameEnd = helpers.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789",
                                                         at + 7);
        if (nameEnd != std::string::npos && helpers.compare(nameEnd, 3, "[4]") == 0)
        {
            // The suffix is removed first: it lies behind the type, so at still points to "float4
            // " for the second replacement. "float4 m[4]" ends as "constant float4* m", which the
            // search for "float4 " with a space cannot match again.
            helpers.replace(nameEnd, 3, "");
            helpers.replace(at, 7, "constant float4* ");
        }
    }
    out << helpers;
    out << (vertex ? "vertex Mtl_VertexOut " : "fragment Mtl_FragmentOut ") << kMetalEntryPointName << "(\n";
    out << "    constant " << buffer << "_Type& " << buffer << " [[ buffer(0) ]],\n";
    // Texture and sampler share one unit, counted as in BuildMetalEntry; the two loops have to
    // stay in step.
    int unit = 0;
    for (const GlslDeclaration& s : stage.samplers)
    {
        out << "    " << MetalType(s.type) << " " << s.name << " [[ texture(" << unit << ") ]],\n";
        out << "    sampler sampler" << s.name << " [[ sampler(" << unit << ") ]],\n";
        ++unit;
    }
    out << "    Mtl_" << (vertex ? "VertexIn" : "FragmentIn") << " input [[ stage_in ]])\n";
    // The outer braces are cut off and written anew, so that output can be declared before the
    // first statement and returned after the last.
    const size_t open = body.find('{');
    const size_t close = body.rfind('}');
    out << "{\n    Mtl_" << (vertex ? "VertexOut" : "FragmentOut") << " output;";
    if (open != std::string::npos && close != std::string::npos && open < close)
        out << body.substr(open + 1, close - open - 1);
    else
        out << "\n";
    out << "    return output;\n}\n";
    return out.str();
}

// The Metal program blob: the source offset, the entry-point name with its
// terminator, then the source.
std::string MetalProgramBlob(const std::string& source)
{
    // Reserves the four offset bytes, which are filled in once the name's length is known. The
    // 11-character name and its terminator follow, so the source starts at 4 + 12 = 16.
    std::string blob(4, '\0');
    // Appending a C string stops before its terminator, which is why the next line adds one.
    blob += kMetalEntryPointName;
    blob += '\0';
    const uint32_t offset = uint32_t(blob.size());
    // Lowest byte first, whatever the host's byte order: 16 is stored as 16, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        blob[size_t(i)] = char(uint8_t(offset >> (8 * i)));
    return blob + source;
}

ProgramEntry BuildMetalEntry(const std::string& glsl, const std::vector<std::string>& keywords, bool vertex)
{
    const GlslStage stage = ParseStage(glsl, vertex ? "VERTEX" : "FRAGMENT");
    const char* buffer = vertex ? "VGlobals" : "FGlobals";
    ProgramEntry entry;
    entry.programType = vertex ? kMetalVertexProgramType : kMetalFragmentProgramType;
    entry.keywords = keywords;
    entry.code = MetalProgramBlob(BuildMetalSource(glsl, vertex));
    if (vertex)
        entry.bindings = GlslChannelBindings(glsl);
    // Group 0 holds the loose values, which Metal programs do not have.
    entry.groups.push_back(ValueGroup{"$Globals", 0, {}});
    // Described under the same name as the struct parameter in the source, at buffer index 0.
    entry.groups.push_back(UniformBuffer(stage, buffer));
    entry.resources.push_back(Resource{buffer, 1, 0, 0});
    uint32_t unit = 0;
    for (const GlslDeclaration& s : stage.samplers)
    {
        // The dimension is 4 for a cube sampler and 2 for any other; the unit is the index written
        // into the source for this sampler.
        const uint32_t dimension = s.type == "samplerCube" ? 4 : 2;
        entry.resources.push_back(Resource{s.name, 0, unit, TextureExtra(dimension, int32_t(unit))});
        ++unit;
    }
    return entry;
}
} // namespace

std::string MetalSourceOfGlslStage(const std::string& glsl, const std::string& stage)
{
    // Any stage name other than "VERTEX" is handled as the fragment stage.
    return BuildMetalSource(glsl, stage == "VERTEX");
}

ProgramEntry BuildMetalVertexEntry(const std::string& glsl, const std::vector<std::string>& keywords)
{
    return BuildMetalEntry(glsl, keywords, true);
}

ProgramEntry BuildMetalFragmentEntry(const std::string& glsl, const std::vector<std::string>& keywords)
{
    return BuildMetalEntry(glsl, keywords, false);
}
} // namespace ShaderAssetWriter
