/*
 * Reads a line-based text description of a shader, with its GLSL files, and builds from it either
 * the bytes of a stored Shader object or a live Shader. ReadShaderDescription parses and
 * validates; the builders after it rely on that validation and do not repeat it. One half of the
 * output is the serialized form with its states and tags, the other the blobs of program entries,
 * and the two are tied together only by entry index. Both halves must therefore walk sub-shaders,
 * passes and variants in the same order. Errors are logged and, if the caller asks, also returned
 * as text.
 */
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderSourceStages.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Testing/MetalProgramWriter.h"
#include "Runtime/Shaders/Testing/ShaderObjectWriter.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string_view>

namespace ShaderAssetWriter
{
namespace
{
// The program type goes both into each OpenGL ES entry and into the sub-program that refers to it;
// the platform numbers label the blobs in the platform tables.
const uint32_t kOpenGLES3ProgramType = 4;
const uint32_t kOpenGLES3Platform = 9;
const uint32_t kMetalPlatform = 14;

// Logs in every case; the caller's string is optional and is left alone when there is no error.
void DescriptionError(const std::string& message, std::string* error)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    if (error != nullptr)
        *error = message;
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    // Binary mode keeps the bytes as they are, so a carriage return before a newline survives and
    // the parsers have to tolerate it.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file is a success with empty text; only a file that cannot be opened returns false,
    // and then text is unchanged.
    text = buffer.str();
    return true;
}

std::vector<std::string> SplitWords(const std::string& line)
{
    // Any run of whitespace separates words, a trailing carriage return included, so files with
    // either line ending split alike. A blank line gives an empty list.
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

bool OneOf(const std::string& word, std::initializer_list<const char*> choices)
{
    for (const char* choice : choices)
        if (word == choice)
            return true;
    return false;
}

// The order of these three lists is data, not style: StateIndex turns a word's position into the
// number stored in the render state. Moving or inserting a name changes the meaning of the names
// after it.
const std::initializer_list<const char*> kCompareFunctions = {"Never",   "Less",     "Equal",  "LEqual",
                                                              "Greater", "NotEqual", "GEqual", "Always"};
const std::initializer_list<const char*> kBlendFactors = {
    "Zero",     "One",      "DstColor",         "SrcColor",         "OneMinusDstColor", "SrcAlpha",
    "OneMinusSrcColor", "DstAlpha", "OneMinusDstAlpha", "SrcAlphaSaturate", "OneMinusSrcAlpha"};
const std::initializer_list<const char*> kStencilOperations = {"Keep", "Zero",     "Replace",  "IncrSat",
                                                               "DecrSat", "Invert", "IncrWrap", "DecrWrap"};

bool IsNumber(const std::string& word)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    // The word counts only if strtod consumes all of it: "-0.5" and "1e-3" pass, "1.0f" stops at
    // the f and fails.
    std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size();
}

// "[name]": the setting is read from the float property name (of the
// material, else the global sheet) each time the pass is applied.
bool IsPropertyReference(const std::string& word)
{
    // Three characters is the shortest reference, brackets around a one-character name.
    if (word.size() < 3 || word.front() != '[' || word.back() != ']')
        return false;
    for (size_t i = 1; i + 1 < word.size(); ++i)
    {
        const char c = word[i];
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// Whether the words of a render-state directive are well formed.
bool ValidState(const std::vector<std::string>& w)
{
    const std::string& d = w[0];
    // Tried before the literal forms below, which would reject a bracketed word.
    if (OneOf(d, {"Cull", "ZWrite", "ZTest"}) && w.size() == 2 && IsPropertyReference(w[1]))
        return true;
    if (d == "Cull")
        return w.size() == 2 && OneOf(w[1], {"Off", "Back", "Front"});
    if (d == "ZWrite")
        return w.size() == 2 && OneOf(w[1], {"On", "Off"});
    if (d == "ZTest")
        return w.size() == 2 && OneOf(w[1], kCompareFunctions);
    if (d == "Blend")
        return (w.size() == 2 && w[1] == "Off") ||
               (w.size() == 3 && OneOf(w[1], kBlendFactors) && OneOf(w[2], kBlendFactors));
    if (d == "ColorMask" && w.size() == 2 && IsPropertyReference(w[1]))
        return true;
    // Either "0" for no channel or some of the letters R, G, B and A, in any order; a repeated
    // letter changes nothing, since ColorMaskBits ORs them.
    if (d == "ColorMask")
        return w.size() == 2 && (w[1] == "0" || (!w[1].empty() && w[1].find_first_not_of("RGBA") == std::string::npos));
    // The word count tells the two stencil forms apart: 11 words with all five settings as
    // references, or 7 words with a literal reference value, comparison and operation. The two
    // cannot be mixed.
    if (d == "Stencil" && w.size() == 11)
    {
        // Every setting named by a property.
        return w[1] == "Ref" && w[3] == "ReadMask" && w[5] == "WriteMask" && w[7] == "Comp" && w[9] == "Pass" &&
               IsPropertyReference(w[2]) && IsPropertyReference(w[4]) && IsPropertyReference(w[6]) &&
               IsPropertyReference(w[8]) && IsPropertyReference(w[10]);
    }
    if (d == "Stencil")
    {
        if (w.size() != 7 || w[1] != "Ref" || w[3] != "Comp" || w[5] != "Pass")
            return false;
        return IsNumber(w[2]) && OneOf(w[4], kCompareFunctions) && OneOf(w[6], kStencilOperations);
    }
    return false;
}

// Checks the words "Property <name> <type> <default ...>", including how many defaults the type
// needs. BuildSerializedShader reads the defaults without checking them again.
bool ValidProperty(const std::vector<std::string>& w)
{
    if (w.size() < 3)
        return false;
    const std::string& type = w[2];
    if (type == "Texture2D" || type == "Texture3D")
        return w.size() == 4 && OneOf(w[3], {"white", "black", "gray", "bump"});
    size_t values = type == "Float" ? 1 : (type == "Color" || type == "Vector") ? 4 : 0;
    if (values == 0 || w.size() != 3 + values)
        return false;
    for (size_t i = 3; i < w.size(); ++i)
        if (!IsNumber(w[i]))
            return false;
    return true;
}

// Gets the named stage's block from ExtractDefineBlocks and strips the whitespace around it. A
// block holding only whitespace gives an empty string, the same as no block, which is how
// CheckShaderGlsl detects both. The remainder is optional and is not trimmed.
std::string TrimmedStage(const std::string& name, const std::string& text, std::string* remainder)
{
    core::string rest;
    core::string stage = ExtractDefineBlocks(core::string(name.c_str()), core::string(text.c_str()), &rest);
    if (remainder != nullptr)
        *remainder = rest.c_str();
    std::string out = stage.c_str();
    const size_t first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

// The variant's keywords as "#define <keyword> 1" lines right after the
// version line, so that one GLSL file can serve several keyword sets.
std::string WithKeywordDefines(const std::string& code, const std::vector<std::string>& keywords)
{
    if (keywords.empty())
        return code;
    // GLSL allows only comments and whitespace before the version line, so the defines cannot
    // simply go at the front. Without a version line there is no place for them and the code is
    // returned as it is.
    const size_t version = code.find("#version");
    if (version == std::string::npos)
        return code;
    size_t end = code.find('\n', version);
    // One past the newline, so the defines begin on a line of their own. With the keyword FOG,
    // "#version 300 es" is followed by "#define FOG 1" and then by the rest of the file.
    end = end == std::string::npos ? code.size() : end + 1;
    std::string defines;
    for (const std::string& keyword : keywords)
        defines += "#define " + keyword + " 1\n";
    std::string out = code.substr(0, end);
    // A version line that ends the text without a newline would otherwise run into the first
    // define.
    if (end == code.size() && (out.empty() || out.back() != '\n'))
        out += '\n';
    return out + defines + code.substr(end);
}

// The code with its keyword conditionals ("#ifdef"/"#ifndef" of any name but
// the stage markers, "#else", "#endif") resolved for keywords and the names
// the text "#define"s, for the writers that do not preprocess; the stage
// blocks stay as they are.
std::string ResolveKeywordConditionals(const std::string& code, std::vector<std::string> keywords)
{
    // Works line by line with a stack of open blocks; a line is copied only while the innermost
    // block is taken. With the keyword FOG, the lines "#ifdef FOG", "a", "#else", "b", "#endif"
    // shrink to "a". The keyword list is a copy, because defines met on the way are added to it.
    std::istringstream in(code);
    std::string line, out;
    // Per open block: whether it is a stage marker (kept), and whether its
    // lines are taken.
    struct Block
    {
        bool stage;
        bool taking;
        // Whether the enclosing block was taken when this one opened. It keeps an #else inside a
        // skipped block from switching its lines on.
        bool parentTaking;
    };
    std::vector<Block> blocks;
    auto taking = [&] { return blocks.empty() || blocks.back().taking; };
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string directive, name;
        words >> directive >> name;
        if (directive == "#ifdef" || directive == "#ifndef")
        {
            // Only #ifdef marks a stage; "#ifndef VERTEX" is resolved like any other condition.
            const bool stage = directive == "#ifdef" && (name == "VERTEX" || name == "FRAGMENT");
            const bool parent = taking();
            if (stage)
            {
                // A stage block is neither decided nor dropped here: it takes over its parent's
                // state, and its marker lines are copied along with its contents.
                blocks.push_back({true, parent, parent});
                if (parent)
                    out += line + "\n";
                continue;
            }
            const bool defined = std::find(keywords.begin(), keywords.end(), name) != keywords.end();
            // Nothing inside a skipped block is taken, whatever its own condition says. The
            // directive line itself is not copied.
            blocks.push_back({false, parent && (defined == (directive == "#ifdef")), parent});
            continue;
        }
        if (directive == "#else" && !blocks.empty() && !blocks.back().stage)
        {
            // Flips the branch, but only within a taken parent. If the parent is skipped, both
            // branches stay off.
            blocks.back().taking = blocks.back().parentTaking && !blocks.back().taking;
            continue;
        }
        if (directive == "#endif" && !blocks.empty())
        {
            const Block block = blocks.back();
            blocks.pop_back();
            // Mirrors the opening line, so a stage marker and its #endif are either both copied or
            // both dropped.
            if (block.stage && block.parentTaking)
                out += line + "\n";
            continue;
        }
        if (!taking())
            continue;
        // A name the text defines for itself counts from here on.
        if (directive == "#define" && !name.empty())
            keywords.push_back(name);
        out += line + "\n";
    }
    return out;
}

std::string FolderOf(const std::string& path)
{
    // The result is joined to a file name with a slash: "a/b.shader" gives "a", a bare name gives
    // ".", and "/b.shader" gives an empty string, which still joins to a path at the root.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}
} // namespace

// Accepts a source if its first line that is neither blank nor a // comment is one of two exact
// version lines, and if both stages have a non-empty block. It stops at the first problem and
// reports it through DescriptionError.
bool CheckShaderGlsl(const std::string& file, const std::string& text, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    bool versioned = false;
    while (std::getline(in, line))
    {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line.compare(first, 2, "//") == 0)
            continue;
        // Stripping both ends also removes the carriage return of a Windows line ending, which
        // would spoil the exact comparison.
        std::string trimmed = line.substr(first);
        trimmed.erase(trimmed.find_last_not_of(" \t\r") + 1);
        // A variant that needs storage buffers or images asks for ES 3.1.
        versioned = trimmed == "#version 300 es" || trimmed == "#version 310 es";
        break;
    }
    if (!versioned)
    {
        DescriptionError("The shader source '" + file +
                             "' does not start with the line \"#version 300 es\" (or \"#version 310 es\")",
                         error);
        return false;
    }
    for (const char* stage : {"VERTEX", "FRAGMENT"})
    {
        if (TrimmedStage(stage, text, nullptr).empty())
        {
            DescriptionError("The shader source '" + file + "' has no \"#ifdef " + stage + "\" block", error);
            return false;
        }
    }
    return true;
}

// Parses one directive per line into the description, where a line applies to the sub-shader or
// pass opened last. The description is reset first, and after a failure it holds whatever was
// parsed up to then, so a caller must use it only when this returns true.
bool ReadShaderDescription(const std::string& path, ShaderDescription& description, std::string* error)
{
    description = ShaderDescription();
    description.path = path;
    std::string text;
    if (!ReadWholeFile(path, text))
    {
        DescriptionError("The shader description '" + path + "' cannot be read", error);
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    // Returns false so that an error can be reported and returned in one statement. It captures
    // the line number by reference and names the line being read, or the last line for the checks
    // after the loop.
    const auto fail = [&](const std::string& why) {
        DescriptionError("The shader description '" + path + "', line " + std::to_string(lineNumber) + ": " + why,
                         error);
        return false;
    };
    while (std::getline(in, line))
    {
        ++lineNumber;
        const std::vector<std::string> w = SplitWords(line);
        // A # makes a comment only as the first character of a line's first word; later in a line
        // it belongs to an ordinary word.
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string& d = w[0];
        // An empty name means that no Shader line has been accepted yet, so every other directive
        // is refused until then.
        if (description.name.empty() && d != "Shader")
            return fail("the first line must name the shader");
        // Looked up again for each line, because adding a sub-shader or a pass can move the
        // vector's elements and leave an older pointer dangling. Right after a SubShader line pass
        // is null, so the previous sub-shader's last pass cannot receive anything.
        ShaderSubShaderDescription* sub = description.subShaders.empty() ? nullptr : &description.subShaders.back();
        ShaderPassDescription* pass = sub == nullptr || sub->passes.empty() ? nullptr : &sub->passes.back();
        if (d == "Shader")
        {
            if (!description.name.empty() || w.size() < 2)
                return fail("\"Shader <name>\" comes once, first");
            // A name may hold spaces: the words after the directive, one
            // space apart.
            description.name = w[1];
            // Runs of spaces in the name collapse: the line is already split, and its words are
            // rejoined with single spaces.
            for (size_t i = 2; i < w.size(); ++i)
                description.name += " " + w[i];
        }
        else if (d == "Property")
        {
            // Properties belong to the whole shader, so one that follows a SubShader line is an
            // error.
            if (sub != nullptr || !ValidProperty(w))
                return fail("malformed property (\"Property <name> <type> <default>\", before the sub-shaders)");
            description.properties.push_back({w[1], w[2], std::vector<std::string>(w.begin() + 3, w.end())});
        }
        else if (d == "SubShader")
        {
            if (w.size() != 1)
                return fail("\"SubShader\" takes nothing");
            description.subShaders.emplace_back();
        }
        else if (d == "Pass")
        {
            if (sub == nullptr || w.size() != 1)
                return fail("\"Pass\" belongs to a sub-shader and takes nothing");
            sub->passes.emplace_back();
        }
        else if (d == "Tag")
        {
            if (sub == nullptr || w.size() != 3)
                return fail("\"Tag <key> <value>\" belongs to a sub-shader or a pass");
            (pass != nullptr ? pass->tags : sub->tags).push_back({w[1], w[2]});
        }
        else if (d == "Variant")
        {
            if (pass == nullptr || w.size() < 2)
                return fail("\"Variant <file> [keyword ...]\" belongs to a pass");
            ShaderVariantDescription variant;
            variant.file = w[1];
            // The words after the file name, possibly none. A variant without keywords keeps its
            // source exactly as read.
            variant.keywords.assign(w.begin() + 2, w.end());
            // Any ".." is refused, even inside a longer name, and so is any slash, so the joined
            // path names an entry of the description's own folder.
            if (variant.file.find('/') != std::string::npos || variant.file.find("..") != std::string::npos)
                return fail("a variant names a file beside the description");
            const std::string glslPath = FolderOf(path) + "/" + variant.file;
            if (!ReadWholeFile(glslPath, variant.code))
                return fail("the shader source '" + glslPath + "' cannot be read");
            // Runs on the text as read, before the defines go in. It has already reported its own
            // error, so this returns directly; going through fail would log a second message and
            // overwrite the first.
            if (!CheckShaderGlsl(glslPath, variant.code, error))
                return false;
            variant.code = WithKeywordDefines(variant.code, variant.keywords);
            pass->variants.push_back(std::move(variant));
        }
        else if (OneOf(d, {"Cull", "ZWrite", "ZTest", "Blend", "ColorMask", "Stencil"}))
        {
            if (pass == nullptr || !ValidState(w))
                return fail("malformed render state \"" + line + "\" (or outside a pass)");
            // Stores the arguments without the directive, so every index is one lower in
            // ApplyRenderState than in ValidState: "Ref" is word 1 there and word 0 here.
            pass->state.push_back({d, std::vector<std::string>(w.begin() + 1, w.end())});
        }
        else
            return fail("unknown directive \"" + d + "\"");
    }
    // Reached with an empty name only if the file has no lines besides blank ones and comments.
    if (description.name.empty())
        return fail("no shader name");
    if (description.subShaders.empty())
        return fail("no sub-shader");
    // These checks have to wait for the end of the file, since a later line could still have added
    // the pass or the variant.
    for (const ShaderSubShaderDescription& sub : description.subShaders)
    {
        if (sub.passes.empty())
            return fail("a sub-shader without passes");
        for (const ShaderPassDescription& pass : sub.passes)
            if (pass.variants.empty())
                return fail("a pass without variants");
    }
    return true;
}

std::vector<std::string> ListShaderDescriptions(const std::string& folder)
{
    std::vector<std::string> paths;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened gives an empty list, with no error logged.
    if (dir == nullptr)
        return paths;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        // The size test keeps the compare in range and leaves out a file named just ".shader".
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".shader") == 0)
            paths.push_back(folder + "/" + name);
    }
    closedir(dir);
    // readdir returns names in no defined order; sorting makes the result the same on every run
    // and file system.
    std::sort(paths.begin(), paths.end());
    return paths;
}

namespace
{
// The lines of a GLSL text that the preprocessor keeps, as far as #define,
// #undef, #ifdef, #ifndef, #else and #endif decide it from the text's own
// defines (a variant's keywords are defines at its head); the branches of
// #if and #elif, whose conditions are not evaluated here, are all kept.
std::string ActiveGlslLines(const std::string& text)
{
    struct Branch
    {
        // The state around the block, so that #else cannot activate a branch within an inactive
        // one.
        bool parentActive;
        bool active;
        bool decided; // #ifdef or #ifndef: #else flips it
    };
    std::vector<Branch> branches;
    std::set<std::string> defines;
    std::string out;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // Keeps the newline with its line, so the text is copied byte for byte and a last line
        // without a newline still counts.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        start = end;
        // Taken before the directive changes the stack, so an #ifdef line is judged by the block
        // around it and not by its own condition.
        const bool active = branches.empty() || branches.back().active;
        const size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line[hash] != '#')
        {
            if (active)
                out += line;
            continue;
        }
        // Starts after the #, so "#define" and "# define" read the same.
        std::istringstream words(line.substr(hash + 1));
        std::string directive, name;
        words >> directive >> name;
        if (directive == "ifdef" || directive == "ifndef")
        {
            const bool holds = (defines.count(name) != 0) == (directive == "ifdef");
            branches.push_back({active, active && holds, true});
        }
        else if (directive == "if")
            branches.push_back({active, active, false});
        else if (directive == "else" && !branches.empty())
        {
            Branch& branch = branches.back();
            if (branch.decided)
                branch.active = branch.parentActive && !branch.active;
        }
        else if (directive == "endif" && !branches.empty())
            branches.pop_back();
        else if (active && directive == "define")
            defines.insert(name);
        else if (active && directive == "undef")
            defines.erase(name);
        // An #else or #endif closes a branch that may have been inactive, so these are kept
        // regardless. Extra ones from nested skipped blocks do no harm, because the result is only
        // searched for attribute names.
        if (active || directive == "else" || directive == "endif")
            out += line;
    }
    return out;
}
} // namespace

// Finds the vertex attributes a variant uses and pairs each one's channel with a target component.
// The blob entries and the serialized sub-programs both get their bindings here, from the same
// code, and so agree.
std::vector<std::pair<uint32_t, uint32_t>> GlslChannelBindings(const std::string& text)
{
    // The back end's vertex attribute names in its search order, with the
    // ShaderChannel each feeds.
    static const struct
    {
        const char* name;
        uint32_t channel;
    } kAttributes[] = {{"_glesVertex", 0},          {"in_POSITION0", 0},        {"_glesInternalTessPos", 0},
                       {"in_INTERNALTESSPOS0", 0},  {"_glesNormal", 1},         {"in_NORMAL0", 1},
                       {"_glesColor", 2},           {"in_COLOR0", 2},           {"_glesMultiTexCoord0", 3},
                       {"in_TEXCOORD0", 3},         {"_glesMultiTexCoord1", 4}, {"in_TEXCOORD1", 4},
                       {"_glesMultiTexCoord2", 5},  {"in_TEXCOORD2", 5},        {"_glesMultiTexCoord3", 6},
                       {"in_TEXCOORD3", 6},         {"_glesTANGENT", 7},        {"in_TANGENT0", 7}};
    // The text outside the stage block goes first, because the keyword defines after the version
    // line sit there and have to be seen before the conditions in the vertex code.
    std::string common;
    const std::string vertex = TrimmedStage("VERTEX", text, &common);
    // Inputs inside branches the variant's defines leave out are not its.
    const std::string source = ActiveGlslLines(common + vertex);
    std::vector<std::pair<uint32_t, uint32_t>> bindings;
    // Targets are numbered in the order of the table, without gaps, and not by where the source
    // declares the inputs. A vertex stage with in_POSITION0, in_NORMAL0 and in_TEXCOORD0 gives {0,
    // 12}, {1, 13}, {3, 14}.
    uint32_t location = 0;
    for (const auto& attribute : kAttributes)
    {
        // A skip-table search: std::string::find runs a compare at every
        // occurrence of the name's first letter ('_' and 'i' are everywhere
        // in GLSL), and every data-folder build scans each built-in variant.
        const std::string_view name(attribute.name);
        if (std::search(source.begin(), source.end(), std::boyer_moore_horspool_searcher(name.begin(), name.end())) !=
            source.end())
            bindings.push_back({attribute.channel, 12 + location++});
    }
    return bindings;
}

// One entry per variant, flattened over all sub-shaders and passes. An entry's position is the
// blob index that BuildSerializedShader arrives at with its own counter, so skipping or reordering
// a variant here would make sub-programs point at the wrong code.
std::vector<ProgramEntry> BuildProgramEntries(const ShaderDescription& description)
{
    std::vector<ProgramEntry> entries;
    for (const ShaderSubShaderDescription& sub : description.subShaders)
        for (const ShaderPassDescription& pass : sub.passes)
            for (const ShaderVariantDescription& variant : pass.variants)
            {
                ProgramEntry entry;
                entry.programType = kOpenGLES3ProgramType;
                entry.keywords = variant.keywords;
                entry.code = variant.code;
                entry.bindings = GlslChannelBindings(variant.code);
                entries.push_back(std::move(entry));
            }
    return entries;
}

// Two entries per variant, vertex before fragment, so variant i has the entries 2i and 2i + 1;
// BuildSerializedShader computes the same indices.
std::vector<ProgramEntry> BuildMetalProgramEntries(const ShaderDescription& description)
{
    std::vector<ProgramEntry> entries;
    for (const ShaderSubShaderDescription& sub : description.subShaders)
        for (const ShaderPassDescription& pass : sub.passes)
            for (const ShaderVariantDescription& variant : pass.variants)
            {
                // The Metal writers do not preprocess, so the keyword branches are settled first.
                // The OpenGL ES entry keeps them in its text, with the defines that select them.
                const std::string code = ResolveKeywordConditionals(variant.code, variant.keywords);
                entries.push_back(BuildMetalVertexEntry(code, variant.keywords));
                entries.push_back(BuildMetalFragmentEntry(code, variant.keywords));
            }
    return entries;
}

namespace
{
// Keeps the order of the programs, so an index into the vector is also an index into the blob's
// entry table.
std::vector<uint8_t> WriteEntriesBlob(const std::vector<ProgramEntry>& programs)
{
    std::vector<std::vector<uint8_t>> entries;
    for (const ProgramEntry& entry : programs)
        entries.push_back(WriteProgramEntry(entry));
    return WritePlatformBlob(entries);
}
} // namespace

PlatformTables BuildPlatformTables(const ShaderDescription& description)
{
    // Both blobs come from the same description, so a variant's number in one platform leads to
    // the matching entries in the other.
    return CompressPlatformBlobs({{kOpenGLES3Platform, WriteEntriesBlob(BuildProgramEntries(description))},
                                  {kMetalPlatform, WriteEntriesBlob(BuildMetalProgramEntries(description))}});
}
namespace
{
// Gives a word's position in the list, counted from first: "LEqual" in the comparison list from 1
// is 4, "SrcAlpha" in the blend list from 0 is 5. An unknown word gives 0, but ValidState has
// refused those before they get here.
float StateIndex(const std::string& word, std::initializer_list<const char*> names, int first)
{
    int index = first;
    for (const char* name : names)
    {
        if (word == name)
            return float(index);
        ++index;
    }
    return 0.0f;
}

float ColorMaskBits(const std::string& word)
{
    int bits = 0;
    // One bit per channel, with R the highest: "RGB" gives 8 + 4 + 2 = 14 and "RGBA" 15. The word
    // "0" matches no letter and gives 0.
    for (char c : word)
        bits |= c == 'R' ? 8 : c == 'G' ? 4 : c == 'B' ? 2 : c == 'A' ? 1 : 0;
    return float(bits);
}

// The property id of a "[name]" word.
int32_t PropertyIndexOf(const std::string& word)
{
    FastPropertyName property;
    // Cuts off the two brackets. The words come from directives that passed IsPropertyReference,
    // so there is at least one character between them.
    property.Init(word.substr(1, word.size() - 2).c_str());
    return property.index;
}

// Writes one validated directive over the defaults. A setting is given either as a number in val
// or as a property id in name; for a reference only name is set and val keeps its default. Two
// equal directives in a pass write the same fields, so the later one wins.
void ApplyRenderState(const std::pair<std::string, std::vector<std::string>>& directive, SerializedShaderState& state)
{
    const std::string& d = directive.first;
    const std::vector<std::string>& w = directive.second;
    // Has to come before the general reference branch, which would take a bracketed color mask for
    // a depth test.
    if (d == "ColorMask" && IsPropertyReference(w[0]))
        state.rtBlend[0].colMask.name = PropertyIndexOf(w[0]);
    else if (d == "Stencil" && w.size() == 10)
    {
        state.stencilRef.name = PropertyIndexOf(w[1]);
        state.stencilReadMask.name = PropertyIndexOf(w[3]);
        state.stencilWriteMask.name = PropertyIndexOf(w[5]);
        // The two-sided, front and back operations all get the same values, as the description has
        // no syntax to tell the faces apart.
        for (SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
        {
            op->comp.name = PropertyIndexOf(w[7]);
            op->pass.name = PropertyIndexOf(w[9]);
        }
    }
    else if (IsPropertyReference(w[0]))
    {
        // Only Cull, ZWrite and ZTest get this far with a reference, so whatever is neither of the
        // first two is ZTest.
        SerializedShaderFloatValue& value = d == "Cull" ? state.culling : d == "ZWrite" ? state.zWrite : state.zTest;
        FastPropertyName property;
        property.Init(w[0].substr(1, w[0].size() - 2).c_str());
        value.name = property.index;
    }
    else if (d == "Cull")
        state.culling.val = StateIndex(w[0], {"Off", "Front", "Back"}, 0);
    else if (d == "ZWrite")
        state.zWrite.val = w[0] == "On" ? 1.0f : 0.0f;
    else if (d == "ZTest")
        state.zTest.val = StateIndex(w[0], kCompareFunctions, 1);
    else if (d == "Blend")
    {
        SerializedShaderRTBlendState& blend = state.rtBlend[0];
        // "Off" is stored as source factor 1 and destination factor 0, which leaves the source
        // color unchanged. "SrcAlpha OneMinusSrcAlpha" becomes 5 and 10. Alpha gets the same
        // factors as color.
        const float src = w[0] == "Off" ? 1.0f : StateIndex(w[0], kBlendFactors, 0);
        const float dst = w[0] == "Off" ? 0.0f : StateIndex(w[1], kBlendFactors, 0);
        blend.srcBlend.val = blend.srcBlendAlpha.val = src;
        blend.destBlend.val = blend.destBlendAlpha.val = dst;
    }
    else if (d == "ColorMask")
        state.rtBlend[0].colMask.val = ColorMaskBits(w[0]);
    else if (d == "Stencil")
    {
        state.stencilRef.val = float(std::strtod(w[1].c_str(), nullptr));
        // This form has no words for the masks, so both are set to all eight bits.
        state.stencilReadMask.val = 255.0f;
        state.stencilWriteMask.val = 255.0f;
        for (SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
        {
            op->comp.val = StateIndex(w[3], kCompareFunctions, 1);
            op->pass.val = StateIndex(w[5], kStencilOperations, 0);
        }
    }
}

// The values of a pass without directives, in the same numbers StateIndex gives: culling 2 is
// Back, depth test 4 is LEqual, stencil comparison 8 is Always. Blending and color mask are not
// touched and keep what the state was constructed with.
void SetDefaultRenderState(SerializedShaderState& state)
{
    state.culling.val = 2.0f;
    state.zWrite.val = 1.0f;
    state.zTest.val = 4.0f;
    state.zClip.val = 1.0f;
    state.stencilReadMask.val = 255.0f;
    state.stencilWriteMask.val = 255.0f;
    for (SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
        op->comp.val = 8.0f;
}

void FillTags(const std::vector<std::pair<std::string, std::string>>& from, SerializedTagMap& to)
{
    // Keys and values are both stored as tag ids. If a key is repeated, the last value stays.
    for (const auto& tag : from)
        to.tags[GetShaderTagID(tag.first.c_str())] = GetShaderTagID(tag.second.c_str());
}
} // namespace

// Builds the serialized form for both platforms at once: every variant adds an OpenGL ES and a
// Metal sub-program to the vertex slot and a Metal one to the fragment slot. Whatever the shader
// held before is discarded.
void BuildSerializedShader(const ShaderDescription& description, SerializedShader& shader)
{
    shader = SerializedShader();
    shader.m_Name = description.name.c_str();
    for (const ShaderPropertyDescription& p : description.properties)
    {
        SerializedProperty& property = shader.m_PropInfo.m_Props.emplace_back();
        property.m_Name = p.name.c_str();
        property.m_Description = p.name.c_str();
        if (p.type == "Texture2D" || p.type == "Texture3D")
        {
            property.m_Type = kSerializedPropertyTexture;
            // A texture property has exactly one default, which ValidProperty has checked, so the
            // first element exists.
            property.m_DefTexture.m_DefaultName = p.defaults[0].c_str();
            property.m_DefTexture.m_TexDim = p.type == "Texture3D" ? 3 : 2;
        }
        else
        {
            property.m_Type = p.type == "Color" ? kSerializedPropertyColor
                              : p.type == "Vector" ? kSerializedPropertyVector
                                                   : kSerializedPropertyFloat;
            // A Float fills only the first component; the other three stay as the property was
            // constructed.
            for (size_t i = 0; i < p.defaults.size() && i < 4; ++i)
                property.m_DefValue[i] = float(std::strtod(p.defaults[i].c_str(), nullptr));
        }
    }
    // Counts variants across the whole shader and is not reset per pass or sub-shader, because a
    // platform has one blob for all of them.
    uint32_t entry = 0;
    for (const ShaderSubShaderDescription& subDescription : description.subShaders)
    {
        SerializedSubShader& sub = shader.m_SubShaders.emplace_back();
        FillTags(subDescription.tags, sub.m_Tags);
        for (const ShaderPassDescription& passDescription : subDescription.passes)
        {
            SerializedPass& pass = sub.m_Passes.emplace_back();
            FillTags(passDescription.tags, pass.m_Tags);
            // A normal pass's tags are its state's; unset settings keep the
            // values a pass without the directive has.
            FillTags(passDescription.tags, pass.m_State.m_Tags);
            // Comes before the directives, which then replace single values; the other way round
            // it would erase them.
            SetDefaultRenderState(pass.m_State);
            for (const auto& directive : passDescription.state)
                ApplyRenderState(directive, pass.m_State);
            pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
            for (const ShaderVariantDescription& variant : passDescription.variants)
            {
                const std::vector<std::pair<uint32_t, uint32_t>> bindings = GlslChannelBindings(variant.code);
                auto add = [&](int slot, int32_t type, uint32_t blobIndex, bool withChannels) {
                    SerializedSubProgram& program = pass.m_Programs[slot].m_SubPrograms.emplace_back();
                    program.m_BlobIndex = blobIndex;
                    program.m_GpuProgramType = type;
                    // All sub-programs of a variant carry the same keyword set, so a variant is
                    // selected by the same keywords on either platform.
                    for (const std::string& keyword : variant.keywords)
                        program.m_KeywordSet.Enable(ShaderKeywordMap::Create(keyword.c_str()));
                    if (!withChannels)
                        return;
                    for (const auto& binding : bindings)
                    {
                        program.m_Channels.m_Channels.push_back(
                            ShaderBindChannel{int32_t(binding.first), int32_t(binding.second)});
                        // One bit per source channel used: channels 0, 1 and 3 give 1 + 2 + 8 =
                        // 11.
                        program.m_Channels.m_SourceMap |= int32_t(1u << binding.first);
                    }
                };
                // The entry's index in its platform's blob: OpenGL ES has one
                // entry per variant, Metal two (vertex, then fragment).
                add(kProgramSlotVertex, int32_t(kOpenGLES3ProgramType), entry, true);
                // For the fourth variant entry is 3, so its OpenGL ES program is entry 3 and its
                // Metal pair is 6 and 7. Only the vertex programs get channel bindings, as only
                // they read vertex attributes.
                add(kProgramSlotVertex, int32_t(kMetalVertexProgramType), 2 * entry, true);
                add(kProgramSlotFragment, int32_t(kMetalFragmentProgramType), 2 * entry + 1, false);
                ++entry;
            }
        }
    }
}

// The serialized form and the compressed tables have to come from the same description, since the
// first refers to the second by entry index.
std::vector<uint8_t> BuildShaderObjectBytes(const ShaderDescription& description)
{
    SerializedShader shader;
    BuildSerializedShader(description, shader);
    return WriteShaderObject(description.name, shader, BuildPlatformTables(description));
}

// Fills a live shader straight from the description, without going through stored bytes or
// compression. If the description cannot be read, it returns false before touching the shader.
bool LoadShaderFromDescription(const std::string& path, Shader& shader)
{
    ShaderDescription description;
    if (!ReadShaderDescription(path, description))
        return false;
    BuildSerializedShader(description, *shader.GetParsedForm());
    // The blob of the running device's platform, as reading the asset would
    // choose it.
    const GfxDevice* device = IsGfxDevice() ? GetRealGfxDevice() : nullptr;
    // Without a device the choice falls to the OpenGL ES entries, as it does for any renderer
    // other than Metal.
    const bool metal = device != nullptr && device->GetRenderer() == kGfxRendererMetal;
    const std::vector<uint8_t> blob =
        WriteEntriesBlob(metal ? BuildMetalProgramEntries(description) : BuildProgramEntries(description));
    // The blob replaces the old contents uncompressed. Its entry order matches the indices that
    // BuildSerializedShader has just stored for this platform.
    shader.GetBlob().assign(blob.data(), blob.data() + blob.size());
    shader.SetShaderIsBaked(true);
    // Comes last, when the parsed form, the blob and the baked flag are all in place.
    shader.EnsureRuntimeForm();
    return true;
}
} // namespace ShaderAssetWriter
