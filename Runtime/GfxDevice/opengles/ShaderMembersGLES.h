// The shader and program operations, declared inside CallWrapperGLES (this
// file is included in the class body, and nowhere else) and defined in
// ShaderOperationsGLES.cpp. Stage indices of CompileShader: 0 vertex,
// 1 tessellation control, 2 tessellation evaluation, 3 geometry, 4 fragment,
// 5 compute (ShaderStageGLES). GL names 0 and 0xFFFFFFFF (-1) mean none.

// glCreateShader, glShaderSource, glCompileShader; the name is not checked.
// A stage outside 0..5 creates nothing and answers 0.
GLuint CompileShader(int stage, const char* source) const;
// True when compiled. Otherwise the driver's log is printed to the console
// line by line (or "GLSL compilation failed, no infolog provided" logged),
// the shader deleted and shader set to -1.
bool CheckShaderCompiled(GLuint& shader) const;
// Ignores 0 and -1; deletes and sets -1.
void DeleteShader(GLuint& shader) const;
// glCreateProgram and the non-zero shaders attached in the order vertex,
// tessellation control, tessellation evaluation, geometry, fragment; not
// linked.
GLuint CreateProgram(GLuint vertex, GLuint tessControl, GLuint tessEvaluation, GLuint geometry,
                     GLuint fragment) const;
// glCreateProgram, glAttachShader, glLinkProgram.
GLuint CreateComputeProgram(GLuint compute) const;
void LinkProgram(GLuint program) const;
// True when linked. Otherwise "-------- GLSL link error: <log>" (or the
// no-log line) is logged and the program deleted as DeleteProgram does.
bool CheckProgramLinked(GLuint& program);
// Ignores 0 and -1. The current program is unbound first (the mirror's
// program and tessellation flag become 0, glUseProgram(0)); then
// glDeleteProgram and program becomes -1.
void DeleteProgram(GLuint& program);
