# Dorod build helpers: one function per kind of target and the one list of
# flags. Every target of the tree is declared through these functions, so the
# flags, the precompiled header and the source-list check stay in one place.

include_guard(GLOBAL)

option(DOROD_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(DOROD_TSAN "Build with ThreadSanitizer" OFF)
# The instrumented configuration (clang only, build/ci): every library, test
# and benchmark is built with AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer's coverage instrumentation; the dorod_fuzz programs link libFuzzer
# itself, the tests the shared test main, and each fuzz target also gets a
# replay program, so one build serves the sanitizer suite and the fuzzing.
option(DOROD_FUZZ "Instrumented build (clang): sanitizer suite and libFuzzer programs at once" OFF)

# DOROD_SHARED_LIBRARIES builds the engine's libraries as shared libraries,
# each linked once, instead of static ones that every test and fuzz program
# links whole again (about 150 MB a program in the instrumented build). Every
# object is then position-independent code, the precompiled headers too
# (clang refuses a header built for another code model). Off by default:
# measured cold, side by side, in the instrumented build, it took the same
# CPU time to build (the links half their job seconds, the whole 3% less
# wall time at two jobs) and its suite 8% more, for a tenth of the disk
# (docs/Building.md); it suits a developer's build/ci where the disk is short
# or one library is relinked often.
option(DOROD_SHARED_LIBRARIES "Build the engine's libraries as shared libraries (a tenth of the disk of an instrumented build)" OFF)
if(DOROD_SHARED_LIBRARIES)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(_dorod_library_kind SHARED)
  # The test mains, the thread counter and the test helpers' libraries (named
  # …Testing) stay static, part of each program: the counter's
  # pthread_create must be the program's own, found before the sanitizer's,
  # which hands the call on to the next definition after the program, and
  # the helpers link the test main.
  set(DOROD_PROGRAM_LIBRARIES DorodTestMain DorodBenchmarkMain DorodFuzzSupport DorodFuzzReplayMain DorodThreadStartCount)
else()
  set(_dorod_library_kind STATIC)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# The normal build is optimised with assertions and debug info.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithAsserts CACHE STRING "Build type" FORCE)
endif()
# The sanitizer build is optimised at -O1: instrumented code at -O2 took two to
# three times as long to compile (test sources with many GoogleTest cases past
# 30 s) for little gain in run time. The instrumented build is one too. Its
# libraries at -O0 (tried, cold, side by side) took 21% less job time to
# build (the ten largest libraries' batches less than half), but the links
# twice as long and the suite two and a half times the CPU time (the 2D
# solver's, the tessellator's and the outline tracer's tests most): about
# 390 CPU seconds more for the suite against 290 to 350 less for the build.
# Leaving libFuzzer's coverage out of them saved nothing measurable.
# The instrumented CI builds keep only the line tables that symbolised
# sanitizer reports need (file:line in every frame); full debug info there
# doubled the size of the objects and much of the compile and link time. The
# gcc sanitizer build for local debugging keeps -g, the normal build what
# DOROD_DEBUG_INFO says.
# The normal build's debug info is a setting: full for working in a debugger,
# none where the build only runs (./play.sh's build on a fresh machine, which
# Tools/setup.sh play configures so): gcc compiled a fifth faster without it,
# and the programs came out a tenth of their size (test programs of 150 MB).
set(DOROD_DEBUG_INFO full CACHE STRING "Debug info of the normal build: full (-g), lines (-g1) or none")
set_property(CACHE DOROD_DEBUG_INFO PROPERTY STRINGS full lines none)
if(DOROD_DEBUG_INFO STREQUAL "full")
  set(_dorod_debug_info "-g")
elseif(DOROD_DEBUG_INFO STREQUAL "lines")
  set(_dorod_debug_info "-g1")
elseif(DOROD_DEBUG_INFO STREQUAL "none")
  set(_dorod_debug_info "-g0")
else()
  message(FATAL_ERROR "DOROD_DEBUG_INFO is full, lines or none, not '${DOROD_DEBUG_INFO}'")
endif()
if(DOROD_FUZZ)
  set(_dorod_opt "-O1 -gline-tables-only")
elseif(DOROD_TSAN)
  set(_dorod_opt "-O1 -g1")
elseif(DOROD_SANITIZE)
  set(_dorod_opt "-O1 -g")
else()
  set(_dorod_opt "-O2 ${_dorod_debug_info}")
endif()
# The test programs' own sources in the sanitizer configurations: the code
# under test (the libraries) keeps the level above, the tests' sources are
# compiled unoptimised, which takes a third of the time of -O1 for these
# GoogleTest-heavy sources, while the suites' run time stays with the
# libraries. The instrumented build also leaves libFuzzer's coverage out of
# them: only the code that the fuzz programs explore needs it.
set(DOROD_TEST_CXX_FLAGS "")
if(DOROD_SANITIZE OR DOROD_TSAN OR DOROD_FUZZ)
  list(APPEND DOROD_TEST_CXX_FLAGS -O0)
endif()
if(DOROD_FUZZ)
  list(APPEND DOROD_TEST_CXX_FLAGS -fno-sanitize=fuzzer-no-link)
endif()
set(CMAKE_CXX_FLAGS_RELWITHASSERTS "${_dorod_opt}" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELWITHASSERTS "${_dorod_opt}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_RELWITHASSERTS "" CACHE STRING "" FORCE)

# The CI configurations (instrumented and ThreadSanitizer) compile the sources
# of each target (static libraries, tests, corpus replays, benchmarks, tools)
# in batches, one translation unit a batch: the headers, the precompiled
# header's instances and the inline code are compiled once a batch instead of
# once a source. The normal build keeps one unit a source for quick
# incremental work. The rule for every new source: it must batch with any
# other source of its target, so file-local names (anonymous namespaces,
# static functions and variables) unique to their file and macros #undef'd at
# the end of the file that defines them. A static library's batch is one
# object, which the linker takes whole when a program needs any of it: a
# source that names what only some programs link (a class of a higher layer)
# or that defines a function a higher library defines too must stay its own
# unit. CMake/DorodBatchSeparate.cmake lists the sources and the libraries
# kept out of the batches, each group with its reason.
if(DOROD_FUZZ OR DOROD_TSAN)
  set(_dorod_batched_default ON)
else()
  set(_dorod_batched_default OFF)
endif()
option(DOROD_BATCHED_BUILD "Compile each target's sources in batches (UNITY_BUILD)" ${_dorod_batched_default})
# The static libraries batch with the programs; off, they keep one unit a
# source (to compare the two, or to find which source a link needs).
option(DOROD_BATCHED_LIBRARIES "Batch the static libraries' sources too when DOROD_BATCHED_BUILD is on" ON)
# Chosen by measurement. Against batches of 8, batches of 16 took a tenth
# less compile time for the batched libraries, 2% of the instrumented build's
# job seconds and 4% of the ThreadSanitizer build's, from cold caches. The
# links took as long as before, and the programs came out a little smaller.
set(DOROD_BATCH_SIZE 16 CACHE STRING "Sources per batch when DOROD_BATCHED_BUILD is on")
# Test programs are leaves of the build that nothing links, and their sources
# spend most of their compile time on the headers and the GoogleTest and
# engine templates that every source of a program instantiates alike: larger
# batches share that work (a tenth less CPU time than batches of 8, measured
# on the instrumented build's largest test programs). 32 holds every program
# but the camera tests in one batch: the nine programs of more than 16 sources
# took an eighth less compile time than at 16, 1% of the instrumented build's
# job seconds and 2% of the ThreadSanitizer build's.
set(DOROD_TEST_BATCH_SIZE 32 CACHE STRING "Sources per batch of a test program when DOROD_BATCHED_BUILD is on")
# gcc takes a source included into a batch for a header, and would warn on each
# class there with a member of a file-local type: only one unit sees it.
if(DOROD_BATCHED_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_dorod_batch_flags -Wno-subobject-linkage)
else()
  set(_dorod_batch_flags "")
endif()
# The sources that still compile on their own (DOROD_BATCH_SEPARATE).
include("${CMAKE_CURRENT_LIST_DIR}/DorodBatchSeparate.cmake")

# ccache, when present, with a fixed cache folder outside the checkout and the
# checkout as base_dir, so that a fresh clone on the same machine hits the cache.
# Its depend mode keys an object on the source, the command line and the
# headers of the compiler's own dependency file (every compile here writes
# one for ninja): the default mode ran the preprocessor once more for every
# compile it missed, about 6% of a cold CI build's compile time. A fresh
# clone at the path of an earlier one (CI clones to one path) hits all of it;
# one at another path misses the objects that use a precompiled header, whose
# binary differs with its path (the default mode missed about half of them).
# ccache hashes every file a compile read, the precompiled header too (70 to
# 80 MB in the gcc builds): its inode cache (CCACHE_INODECACHE) keeps each
# file's hash, keyed by its device, inode, size and times, for the compiles
# after. Cold, side by side, ccache's own share of the play build's compiles
# (one unit a source over the engine's precompiled header) fell from 16% to
# 2% of their CPU time (140 sources: 102.5 CPU seconds with ccache, 88.7
# without; then 96.6 with its inode cache, 95.0 without), and the whole play
# build took 9% less (1,005 to 918 CPU seconds, its system time 233 to 144);
# a warm cache hits as before.
# The compilers allocate and free small blocks by the million; with jemalloc
# in place of the C library's allocator a whole cold build took 4% less CPU
# time (7% on a sample of the largest batches), the objects unchanged.
# DOROD_COMPILER_MALLOC names the allocator to preload into every compile
# (empty: none); it defaults to jemalloc when the system has it.
find_library(_dorod_jemalloc NAMES libjemalloc.so.2 jemalloc)
set(_dorod_compiler_malloc_default "")
if(_dorod_jemalloc)
  set(_dorod_compiler_malloc_default "${_dorod_jemalloc}")
endif()
set(DOROD_COMPILER_MALLOC "${_dorod_compiler_malloc_default}" CACHE FILEPATH
    "Allocator library preloaded into the compilers (empty: the C library's)")
set(_dorod_compile_env "")
if(DOROD_COMPILER_MALLOC)
  set(_dorod_compile_env "LD_PRELOAD=${DOROD_COMPILER_MALLOC}")
endif()

find_program(DOROD_CCACHE ccache)
if(DOROD_CCACHE)
  if(NOT DEFINED DOROD_CCACHE_DIR)
    if(DEFINED ENV{DOROD_CCACHE_DIR})
      set(DOROD_CCACHE_DIR "$ENV{DOROD_CCACHE_DIR}")
    else()
      set(DOROD_CCACHE_DIR "$ENV{HOME}/.cache/dorod-ccache")
    endif()
  endif()
  set(_dorod_launcher env
      "CCACHE_DIR=${DOROD_CCACHE_DIR}"
      "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
      "CCACHE_NOHASHDIR=1"
      "CCACHE_DEPEND=1"
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "CCACHE_MAXSIZE=10G"
      "CCACHE_INODECACHE=true"
      ${_dorod_compile_env}
      ${DOROD_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_dorod_launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${_dorod_launcher})
elseif(_dorod_compile_env)
  set(CMAKE_CXX_COMPILER_LAUNCHER env ${_dorod_compile_env})
  set(CMAKE_C_COMPILER_LAUNCHER env ${_dorod_compile_env})
endif()

enable_testing()
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Flags of our own code. -mcx16 gives the 128-bit compare-and-swap of the
# lock-free containers.
set(DOROD_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
set(DOROD_CXX_FLAGS -mcx16 -fno-strict-aliasing ${DOROD_WARNINGS} ${_dorod_batch_flags})
# With shared libraries the programs' own sources are compiled as the
# libraries' are (-fPIC, not -fPIE), so that both read the same precompiled
# headers.
if(DOROD_SHARED_LIBRARIES)
  list(APPEND DOROD_CXX_FLAGS -fPIC)
endif()
# The linker: mold when the system has it (Tools/packages.txt installs it),
# else lld. Relinking every program of the instrumented build with mold took
# half the job seconds of lld (58 against 113, side by side, cold).
find_program(_dorod_mold mold)
if(_dorod_mold)
  set(_dorod_linker_default mold)
else()
  set(_dorod_linker_default lld)
endif()
set(DOROD_LINKER "${_dorod_linker_default}" CACHE STRING "The linker of every program (-fuse-ld=): mold or lld")
set(DOROD_LINK_FLAGS -fuse-ld=${DOROD_LINKER})
if(DOROD_SANITIZE)
  list(APPEND DOROD_CXX_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  list(APPEND DOROD_LINK_FLAGS -fsanitize=address,undefined)
  add_compile_definitions(DOROD_SANITIZE=1)
endif()
if(DOROD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DOROD_FUZZ needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # clang 14 cannot emit the function sanitizer's prologue data for the split
  # parts of a C++20 coroutine once coverage is on ("Cannot represent a
  # difference across sections"), and managed code is written with
  # coroutines: that one check is left out here.
  # The vptr check is left out too: it turns every static downcast into a
  # link to the target class's type information, and the object model reaches
  # a few classes of the layers above it (the time manager, sprite renderers)
  # through header-only downcasts after its own type registry has checked the
  # type; those links would run upward through the library layers.
  list(APPEND DOROD_CXX_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function,vptr
       -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  list(APPEND DOROD_LINK_FLAGS -fsanitize=address,undefined)
  # Its programs link position-dependent: they are large, and a fifth of each
  # position-independent link went on the dynamic relocations of a PIE. The
  # objects stay position-independent code, which links either way.
  list(APPEND DOROD_LINK_FLAGS -no-pie)
  # The same sanitizer code paths as the sanitizer build (allocator options,
  # leak checks of the test main).
  add_compile_definitions(DOROD_SANITIZE=1 DOROD_FUZZ=1)
endif()
# clang's half-float conversions (__fp16) call helpers that live in its own
# builtins library, not in libgcc; linked last, it only fills those gaps.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} --rtlib=compiler-rt -print-libgcc-file-name
                  OUTPUT_VARIABLE DOROD_CLANG_BUILTINS OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(EXISTS "${DOROD_CLANG_BUILTINS}")
    link_libraries("${DOROD_CLANG_BUILTINS}")
  endif()
endif()
if(DOROD_TSAN)
  list(APPEND DOROD_CXX_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  list(APPEND DOROD_LINK_FLAGS -fsanitize=thread)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang links the C++ part of its static runtime, global operators new
    # and delete that would clash with ours (DorodOperatorNew), whatever it
    # is told; gcc's shared runtime lets the program's own replace them. So
    # the runtime's C part is linked here by hand, as the driver would: our
    # allocator's memory comes from the C library's calls, which it intercepts.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                    OUTPUT_VARIABLE _dorod_rt OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(_dorod_rt "${_dorod_rt}/libclang_rt.tsan-${CMAKE_SYSTEM_PROCESSOR}.a")
    if(NOT EXISTS "${_dorod_rt}")
      message(FATAL_ERROR "ThreadSanitizer's runtime is missing: ${_dorod_rt}")
    endif()
    list(APPEND DOROD_LINK_FLAGS -fno-sanitize-link-runtime
         "-Wl,--whole-archive,${_dorod_rt},--no-whole-archive"
         "-Wl,--dynamic-list=${_dorod_rt}.syms" -lpthread -lrt -lm -ldl)
  endif()
  add_compile_definitions(DOROD_TSAN=1)
endif()

set_property(GLOBAL PROPERTY DOROD_ALL_SOURCES "")

# Sanitized tests run several times slower (ThreadSanitizer most), and CI may
# have 2 cores: their timeouts are scaled so that they hold there.
if(DOROD_TSAN)
  set(DOROD_TEST_TIMEOUT_SCALE 4)
elseif(DOROD_SANITIZE OR DOROD_FUZZ)
  set(DOROD_TEST_TIMEOUT_SCALE 2)
else()
  set(DOROD_TEST_TIMEOUT_SCALE 1)
endif()

# Every test program (tests and corpus replays), so that a configuration that
# only runs the suite (Tools/setup.sh tsan) builds no benchmarks.
add_custom_target(DorodTests)

# Which test programs run under ThreadSanitizer. Every test program (dorod_test
# and the corpus replays of dorod_fuzz, by name) is in exactly one of the two
# lists; dorod_check_test_lists() fails the configuration otherwise, so that no
# program falls out of CI.
#  - DOROD_THREADED_TESTS: programs whose code runs more than one thread. The
#    ThreadSanitizer configuration builds and runs only these; they run under
#    AddressSanitizer and UndefinedBehaviorSanitizer too.
#  - DOROD_SINGLE_THREADED_TESTS: programs that never start a thread; they run
#    once, under AddressSanitizer and UndefinedBehaviorSanitizer (and in the
#    normal build). ThreadSanitizer finds nothing in one thread.
# The rule: a library that starts a thread (or links one that does and drives
# it: job system, background worker, loading or reading threads, the
# collector's threads, the engine's classes with batched deletion's thread)
# adds the test programs that reach that code to the threaded list, moving
# them from the other. A program of the single-threaded list that starts a
# thread fails its own run, naming this list (_dorod_expect_single_threaded).
# Threaded: the programs whose own code runs on a second thread, by what
# starts it.
set(DOROD_THREADED_TESTS
    # the video audio ring's reader thread
    ModuleRemnantsTests
    # threads, the job system and the background worker; the allocators
    # under concurrent use
    ThreadsTests AllocatorTests
    # job-safe playable graphs evaluated on the workers; the engine's
    # scripting start-up (its batched deletion thread)
    DirectorTests DirectorAssetTests
    # asynchronous reads and the archive converter's worker; the preload
    # manager, persistent manager and scene loading; change-dispatch jobs;
    # geometry jobs; log entries from other threads
    FilesTests SerializeTests SerializedFileTests TransformTests GfxDeviceTests CameraTests GITests
    # batched deletion's thread, started with the engine's classes
    BaseClassesTests InputTests SerializedFileFuzzer EngineObjectReadFuzzer ControllerPlayableFuzzer
    AvatarConstantReadFuzzer ExtractCollisionMeshFuzzer
    # fonts' faces read from arbitrary bytes (batched deletion)
    FontFaceLoadFuzzer TextLayoutFuzzer
    # the native immediate-mode GUI, on engine classes started for its device side
    IMGUITests
    # the scripting runtime's collector threads and attached threads, with
    # the batched deletion of the engine start-up
    ScriptingRuntimeTests MonoTests MonoScriptFieldTests MonoScriptFieldNamedFormTests MonoWrapperTests
    MonoSerializationTests JSONFieldTransferTests MonoEventFieldTests DorodEngineCoreModuleTests DorodEngineEntryPointTests
    MiscBindingsTests CameraBindingsTests CameraCullingScriptTests ScriptsInPlayTests DataBuilderTests FromJsonOverwriteFuzzer ScriptFieldReadFuzzer ScriptFieldNamedReadFuzzer GraphicsBindingsFuzzer
    # the UI components' stored fields in a live scene (the collector's threads)
    UISceneFuzzer
    # the save text readers over the game assembly (the collector's threads)
    SaveTextFuzzer
    GameTextFuzzer
    JsonTextFuzzer WebFormTextFuzzer
    # the input field's text paths in a live scene (the collector's threads)
    InputFieldTextFuzzer
    # asset bundles (loading, the converter) and the cache's index thread
    AssetBundlesTests CachingTests AssetBundleFromMemoryFuzzer
    # the player loop's workers and the player's start-up
    MiscTests HeadlessApplicationTests GameBossPlayTests MouseEventsPlayerTests
    # shader keywords, tags and property names registered from racing threads
    ShaderLabTests ShaderPropertyNameTests
    # variants chosen and GPU programs created by racing drawing threads;
    # the same on Mesa's driver
    ShaderLabProgramTests ShaderLabProgramGLTests
    # Mesa's driver (EGL, llvmpipe) and contexts made current on other threads
    EAGLTests GfxDeviceGLESTests HeadlessGLESTests
    # the scene render's sort job beside Mesa's driver threads
    RenderLoopGLTests
    # ASTC decoding on racing threads while the decoder's tables are built
    ASTCDecoderThreadTests
    # jobs reading mesh records while the main thread unshares them
    MeshTests
    # texture objects (batched deletion)
    TextureTests
    # the builtin textures (batched deletion)
    BuiltinTexturesTests
    # sprites, their render data and sprite renderers (batched deletion)
    SpriteTests
    # fonts and their textures (batched deletion)
    FontTests
    # canvases, canvas groups and canvas renderers (batched deletion)
    CanvasTests
    # volume, array and cube textures (batched deletion)
    TextureKindsTests
    # sprite render nodes prepared by the queue's jobs (batched deletion)
    SpriteRenderingTests
    # sliced and tiled sprite meshes written by a job on a worker
    SlicedSpriteMeshTests
    # sprite outlines and tight meshes over engine objects (batched deletion)
    SpriteOutlineGenerationTests
    # the atlas manager over the scripting runtime's collector threads
    SpriteAtlasManagerTests
    # texture objects through the image decoders (batched deletion)
    ImageConversionTests
    # the screenshot writer thread
    ScreenCaptureTests ScreenCaptureGLTests
    # the managed module assemblies over the engine's start-up (batched deletion, the collector's threads)
    ImageConversionModuleTests ScreenCaptureModuleTests DorodConnectModuleTests Physics2DModuleTests
    AnimationModuleTests DorodWebRequestModuleTests
    # the OnGUI pass and the GUI assembly over the scripting runtime (the collector's threads)
    IMGUIModuleTests IMGUIModuleAssemblyTests UIAssemblyTests UIModuleAssemblyTests
    # the input field over the UI assembly (the collector's threads)
    UIInputFieldTests
    # the default controls over the UI assembly (the collector's threads)
    UIDefaultControlsTests
    # the game services over the scripting runtime (the collector's threads)
    GameServicesTests
    # the game assembly over the engine's start-up (batched deletion, the collector's threads)
    GameAssemblyTests
    GameClockworkTests
    GameTubeTests
    GameTubeLookTests
    GameLevelsTests
    GameMenuFlowTests
    GameTextTests
    GameXmlFileTests
    GameSaveTests
    # the text assembly's event changed on several threads
    TextRenderingModuleTests
    # pooled temporary render textures (batched deletion)
    RenderBufferPoolTests
    # script-made textures and the scripting runtime's collector threads
    ManagedTextureBindingsTests
    # script-driven renderers, fog, quality settings and shaders over the runtime's collector threads
    ManagedRendererBindingsTests
    ManagedMaterialBindingsTests
    MeshScriptingTests
    # render textures and texture copies (batched deletion); render textures on Mesa's driver
    RenderTextureTests RenderTextureGLTests
    # render-texture clears on Mesa, the built-in clear shader compiled by its driver
    RenderTargetClearingGLTests
    ManagedDrawingGLTests
    # camera stacks on engine objects (batched deletion); the per-object
    # light-list jobs
    CameraStackTests
    # blits through engine materials and render textures (batched deletion);
    # blits and cube faces on Mesa
    ImageFiltersTests ImageFiltersGLTests DeferredShadingGLTests
    # command buffers over engine materials and render textures (batched
    # deletion); their blits and read-backs on Mesa's driver
    CommandBufferTests CommandBufferGLTests CommandBufferExecuteFuzzer
    # streamed texture uploads (the file reads' thread, conversion jobs)
    AsyncUploadManagerTests
    # the decoders checked against Mesa's driver (EGL, llvmpipe)
    TextureDecompressionGLTests
    # the shader asset's records, read as engine objects (batched deletion)
    ShaderAssetTests ShaderObjectFuzzer ShaderObjectBlobTests ShaderLabObjectsTests ShaderLabPassApplyTests
    # the built-in shader sources compiled on Mesa's driver
    BuiltinShaderGLTests
    # laid-out text drawn on Mesa's driver
    TextDrawGLTests
    # the GUI clip shader read back from Mesa's driver
    IMGUIGLTests
    # materials over shader objects (batched deletion)
    MaterialTests
    # scene renders with real materials and render-texture camera hooks (batched deletion)
    RenderLoopWiringTests
    # texture objects read and uploaded (batched deletion)
    Texture2DObjectFuzzer TextureKindsObjectFuzzer
    # PNG and JPEG files loaded into textures (batched deletion)
    LoadImageFuzzer
    # the device command stream read on a second thread; the render thread
    # in front of Mesa's driver
    GfxDeviceThreadedTests ThreadedClientGLTests ThreadedClientMetalTests)
# The half-float conversions' exhaustive checks split over threads of their own.
list(APPEND DOROD_THREADED_TESTS MathTests)
# The shell controller's main queue takes blocks from other threads.
list(APPEND DOROD_THREADED_TESTS ShellAppTests)
# The web tests' loopback server thread and the background worker's requests.
list(APPEND DOROD_THREADED_TESTS WebConnectionTests DorodWebRequestTests DorodWebRequestAssetBundleTests)
# The web request sample's test: its loopback server thread beside the player.
list(APPEND DOROD_THREADED_TESTS WebProbeSampleTests)
# The play scripts' motion over the game assembly (the collector's threads).
list(APPEND DOROD_THREADED_TESTS GameMotionTests)
# Single-threaded: no thread is ever started (checked by running each: every
# thread the program starts counts, however it was started).
set(DOROD_SINGLE_THREADED_TESTS
    # the video provider's region reads and the audio ring's writes
    VideoAudioFuzzer
    # outlines traced from the alpha of images, and their fuzzer's corpus
    OutlineTracerTests OutlineTracerFuzzer
    # the polygon tessellator and its fuzzer
    TessellatorTests TessellatorFuzzer
    # compute buffers and shaders on the recording device
    ComputeShaderTests ComputeBindingsTests
    GeometryTests TLSFTests UtilitiesTests FirstInstanceIDTests GfxDeviceStateTests VertexDataTests GraphicsTests ShadersTests ShellTests
    ShaderBinaryTests
    BlitterReferenceTests OpenEXRWriterTests
    BootOptionsFuzzer ProvisioningProfileFuzzer UserDefaultsFuzzer DeviceProfileFuzzer CommandLineFuzzer VersionParsingFuzzer HexStringFuzzer HttpResponseParserFuzzer WebHeaderBlockFuzzer WebDownloadHandlerFuzzer GuidTextFuzzer ConvertUTFFuzzer
    PathNameUtilityFuzzer Lz4DecompressorFuzzer LzmaDecompressorFuzzer ArchiveStorageReaderFuzzer
    StoredTypeTreeFuzzer TransferReadFuzzer JSONReaderFuzzer GameDescriptionFuzzer PngImageFuzzer CacheInfoFuzzer
    ShaderSourceStagesFuzzer ASTCDecoderFuzzer TextureDecompressionFuzzer GlslSourcePatchingFuzzer
    ShaderSubProgramBinaryFuzzer SubstanceOutputCacheFuzzer
    PackedBitVectorFuzzer CompressedAnimationCurveFuzzer
    # strips widened from arbitrary points on the calling thread
    LineGeometryFuzzer)
# GI data files and their stream read on the calling thread
list(APPEND DOROD_SINGLE_THREADED_TESTS GIDataFileFuzzer)
# the 2D solver runs on the main thread only
list(APPEND DOROD_SINGLE_THREADED_TESTS Physics2DSolverTests Physics2DShapeFuzzer CookedMeshFuzzer)
# the particle storage's reference count released from several threads
list(APPEND DOROD_THREADED_TESTS ParticleSystemTests)
# The animation output over a director of its own, without workers.
list(APPEND DOROD_SINGLE_THREADED_TESTS AnimationPlayableTests)
# the animation runtime's generic names asked for by several threads at once
list(APPEND DOROD_THREADED_TESTS AnimusTests)
# the animation assets over the engine's classes (batched deletion's thread)
list(APPEND DOROD_THREADED_TESTS AnimationAssetTests)
list(APPEND DOROD_THREADED_TESTS AnimatorTests)
# the sample's controllers played over the engine's classes (batched
# deletion's thread)
list(APPEND DOROD_THREADED_TESTS SampleControllerPlaybackTests)
# the 2D physics components and the polygon collider's builder over the
# engine's classes (batched deletion's thread)
list(APPEND DOROD_THREADED_TESTS Physics2DTests PolygonCollider2DBuildFuzzer)
# canvas batch building runs over plain records
list(APPEND DOROD_SINGLE_THREADED_TESTS CanvasBatchBuilderTests)
# canvas geometry jobs run on the job system's workers
list(APPEND DOROD_THREADED_TESTS CanvasGeometryJobsTests CanvasGLTests UIGraphicGLTests)
# the probe-cell walk over plain arrays
list(APPEND DOROD_SINGLE_THREADED_TESTS LightProbeSearchTests)
list(APPEND DOROD_SINGLE_THREADED_TESTS LightProbeGridTests)
# the canvas natives over the scripting runtime (its collector threads)
list(APPEND DOROD_THREADED_TESTS CanvasBindingsTests)
# the skeletal runtime's engine-side tools over the engine's start-up (the collector's threads)
list(APPEND DOROD_THREADED_TESTS SkeletonToolsTests)
# immediate-mode drawing over the engine's classes (batched deletion's thread)
list(APPEND DOROD_THREADED_TESTS ImmediateGraphicsTests)
# The Metal layer's GPU thread completes command buffers.
list(APPEND DOROD_THREADED_TESTS MetalLayerTests GfxDeviceMetalTests)
# the Metal program blob fuzzer
list(APPEND DOROD_SINGLE_THREADED_TESTS MetalProgramBlobFuzzer)
# The social SDK stand-in, its state reader's fuzzer and the game's social services over it.
list(APPEND DOROD_SINGLE_THREADED_TESTS SocialSdkTests SocialStateFuzzer)
# The game-centre and store-review stand-ins.
list(APPEND DOROD_SINGLE_THREADED_TESTS GameKitTests StoreKitTests)
list(APPEND DOROD_SINGLE_THREADED_TESTS CloudRecordFuzzer GameKitStateFuzzer DataBlockLoadFuzzer)
# The fuzzer of the audio studio's bank reader and sample decoders.
list(APPEND DOROD_SINGLE_THREADED_TESTS AudioBankFuzzer)
# The low-level layer mixes on a thread of its own.
list(APPEND DOROD_THREADED_TESTS AudioLowLevelTests AudioSampleFuzzer)
list(APPEND DOROD_THREADED_TESTS DorodConnectTests)
# The engine audio system over it (the engine start-up runs its own threads).
list(APPEND DOROD_THREADED_TESTS AudioTests AudioFilterTests)
list(APPEND DOROD_THREADED_TESTS GameSocialTests)
# The mothership fight and its neighbours over the game assembly (the collector's threads).
list(APPEND DOROD_THREADED_TESTS GameFightTests)
# The kernel fuzzer runs the Metal layer, whose GPU thread completes command buffers.
list(APPEND DOROD_THREADED_TESTS MetalComputeKernelFuzzer)
# canvas batches culled and prepared by cameras with culling jobs on workers
list(APPEND DOROD_THREADED_TESTS CanvasCameraBatchesTests)
# line strips drawn beside Mesa's driver threads
list(APPEND DOROD_THREADED_TESTS LineRasterGLTests)
# particle billboards drawn beside Mesa's driver threads
list(APPEND DOROD_THREADED_TESTS ParticleBillboardRasterGLTests)
# a projector drawn by the forward loop beside Mesa's driver threads
list(APPEND DOROD_THREADED_TESTS ProjectorGLTests)
# the skybox captured into the GI environment beside Mesa's driver threads
list(APPEND DOROD_THREADED_TESTS GIEnvironmentGLTests)
# The skeletal runtime's model over the scripting runtime (the collector's threads).
list(APPEND DOROD_THREADED_TESTS SkeletalAnimationTests SkeletonComponentsTests)
list(APPEND DOROD_THREADED_TESTS SkeletonAtlasFuzzer SkeletonJsonFuzzer SkeletonBinaryFuzzer)
# The skeleton utility, its constraints and the ragdolls over the engine and its 2D physics.
list(APPEND DOROD_THREADED_TESTS SkeletonUtilityTests)
# The camera image effects over the scripting runtime (the collector's threads); their
# shaders on Mesa (batched deletion).
list(APPEND DOROD_THREADED_TESTS ImageEffectsTests EffectShadersGLTests)
# The least 3D physics natives over the scripting runtime (the collector's threads).
list(APPEND DOROD_THREADED_TESTS PhysicsBindingsTests)
# The 3D bodies and colliders on the simulating world (the step runs on the job system).
list(APPEND DOROD_THREADED_TESTS PhysicsTests)
list(APPEND DOROD_THREADED_TESTS Physics3DTests)
# The XML record reader over the scripting runtime (the collector's threads).
list(APPEND DOROD_THREADED_TESTS XmlRecordReaderFuzzer)
# the script-side pixel and mesh natives over the scripting runtime (its
# collector threads)
list(APPEND DOROD_THREADED_TESTS ScriptPixelAndMeshNativesFuzzer)
# the procedural-material glue with its worker thread over the fake engine
list(APPEND DOROD_THREADED_TESTS ProceduralMaterialTests)
# the reader of an older analytics folder's user id
list(APPEND DOROD_SINGLE_THREADED_TESTS LegacyCloudUserIdFuzzer)
# Mixers over the low-level layer (its mix thread).
list(APPEND DOROD_THREADED_TESTS AudioMixerTests)
# the audio studio, whose core mixes on the low-level layer's mix thread
list(APPEND DOROD_THREADED_TESTS AudioStudioTests)
# the analytics client's persistent values read from a "values" text
list(APPEND DOROD_SINGLE_THREADED_TESTS PersistentValuesFuzzer)
# the configuration document through its section readers
list(APPEND DOROD_SINGLE_THREADED_TESTS RemoteConfigFuzzer)
# the managed audio API over the engine's audio (its mix thread, the collector's)
list(APPEND DOROD_THREADED_TESTS AudioModuleTests)
# the playable director and the animator's internal calls over the scripting
# runtime (its collector threads)
list(APPEND DOROD_THREADED_TESTS AnimationScriptingTests)
# the legacy network managers over the engine's classes (batched deletion's
# thread)
list(APPEND DOROD_THREADED_TESTS NetworkTests)
list(APPEND DOROD_THREADED_TESTS NetworkPacketFuzzer)
# the RPC argument reader on the calling thread
list(APPEND DOROD_SINGLE_THREADED_TESTS RPCArgumentsFuzzer)
# the managed particle assembly over the engine (the collector's threads, the update job)
list(APPEND DOROD_THREADED_TESTS ParticleSystemModuleTests)
# the analytics sample played against a loopback server (its thread)
list(APPEND DOROD_THREADED_TESTS AnalyticsProbeSampleTests)
# the game's spawners, movers and progress over the game assembly (the collector's threads)
list(APPEND DOROD_THREADED_TESTS GameSpawnersTests)
# network states, instantiate records and master-server packets over the
# engine's classes (batched deletion's thread)
list(APPEND DOROD_THREADED_TESTS NetworkStateFuzzer)
list(APPEND DOROD_THREADED_TESTS MasterServerPacketFuzzer)
# a network view over a body of the simulating 3D world (its step job, batched deletion's thread)
list(APPEND DOROD_THREADED_TESTS NetworkPhysicsTests)
# the native message queue takes messages from other threads
list(APPEND DOROD_THREADED_TESTS NativeMessageTests)
# the accelerometer's samples arrive on the motion queue's thread
list(APPEND DOROD_THREADED_TESTS InputStepTests)
# game-centre answers from a thread of their own beside the main thread's delivery
list(APPEND DOROD_THREADED_TESTS ShellGameCenterTests)
# the display surfaces on Mesa's driver (its own threads)
list(APPEND DOROD_THREADED_TESTS DisplaySurfaceTests)

# _dorod_runs_here(name out): whether this configuration builds and runs test
# program name (all of them, except the single-threaded ones under
# ThreadSanitizer).
function(_dorod_runs_here name out)
  set_property(GLOBAL APPEND PROPERTY DOROD_ALL_TEST_PROGRAMS ${name})
  if(DOROD_TSAN AND NOT name IN_LIST DOROD_THREADED_TESTS)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# _dorod_expect_single_threaded(name test ...): the ctest entries of a program
# of DOROD_SINGLE_THREADED_TESTS tell it so (DOROD_EXPECT_SINGLE_THREADED), and
# the program fails at its end when it started a thread after all
# (Runtime/Testing/SingleThreadedCheck.h): the list cannot fall out of date
# without CI saying so.
function(_dorod_expect_single_threaded name)
  if(name IN_LIST DOROD_SINGLE_THREADED_TESTS)
    foreach(test IN LISTS ARGN)
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "DOROD_EXPECT_SINGLE_THREADED=${name}")
    endforeach()
  endif()
endfunction()

# _dorod_not_run_here(target test ...): a program this configuration does not
# run stays defined (so that the properties its folder sets hold), but is built
# only on request and its ctest entries are disabled.
function(_dorod_not_run_here target)
  set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  set_tests_properties(${ARGN} PROPERTIES DISABLED TRUE)
endfunction()

# Fails the configuration when a test program is in neither list, or in both.
function(dorod_check_test_lists)
  get_property(programs GLOBAL PROPERTY DOROD_ALL_TEST_PROGRAMS)
  set(errors "")
  foreach(name IN LISTS programs)
    if(name IN_LIST DOROD_THREADED_TESTS AND name IN_LIST DOROD_SINGLE_THREADED_TESTS)
      list(APPEND errors "${name} is in both DOROD_THREADED_TESTS and DOROD_SINGLE_THREADED_TESTS")
    elseif(NOT name IN_LIST DOROD_THREADED_TESTS AND NOT name IN_LIST DOROD_SINGLE_THREADED_TESTS)
      list(APPEND errors "${name} is in neither DOROD_THREADED_TESTS nor DOROD_SINGLE_THREADED_TESTS")
    endif()
  endforeach()
  foreach(name IN LISTS DOROD_THREADED_TESTS DOROD_SINGLE_THREADED_TESTS)
    if(NOT name IN_LIST programs)
      message(WARNING "${name} is listed in CMake/Dorod.cmake but no test program has that name")
    endif()
  endforeach()
  if(errors)
    string(REPLACE ";" "\n  " text "${errors}")
    message(FATAL_ERROR "Test programs outside the sanitizer lists of CMake/Dorod.cmake:\n  ${text}")
  endif()
endfunction()

# The one precompiled header of standard headers, built once and reused. Each
# is named as an include (<CMake/...>, found through the source root), so that
# the header CMake writes for it is the same in every checkout.
add_library(DorodPch OBJECT "${CMAKE_SOURCE_DIR}/CMake/DorodPch.cpp")
target_compile_options(DorodPch PRIVATE ${DOROD_CXX_FLAGS})
target_precompile_headers(DorodPch PRIVATE <CMake/DorodPch.h>)
target_include_directories(DorodPch PRIVATE ${CMAKE_SOURCE_DIR})

# Test sources share a second precompiled header that adds GoogleTest, whose
# header is a large part of every test source's compile time.
add_library(DorodTestPch OBJECT "${CMAKE_SOURCE_DIR}/CMake/DorodPch.cpp")
target_compile_options(DorodTestPch PRIVATE ${DOROD_CXX_FLAGS} ${DOROD_TEST_CXX_FLAGS})
target_precompile_headers(DorodTestPch PRIVATE <CMake/DorodTestPch.h>)
target_include_directories(DorodTestPch PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(DorodTestPch PRIVATE GTest::gtest GTest::gmock)

# The benchmarks' precompiled header in the instrumented build
# (CMake/DorodBenchmarkPch.h: the test one, Google Benchmark and the ratio
# helpers), where their sources only go through the front end: checking them
# took a quarter less CPU time (about 30 of 115 CPU seconds, cold, side by
# side), each of them reading the same benchmark headers once more.
if(DOROD_FUZZ)
  add_library(DorodBenchmarkPch OBJECT "${CMAKE_SOURCE_DIR}/CMake/DorodPch.cpp")
  target_compile_options(DorodBenchmarkPch PRIVATE ${DOROD_CXX_FLAGS} ${DOROD_TEST_CXX_FLAGS})
  target_precompile_headers(DorodBenchmarkPch PRIVATE <CMake/DorodBenchmarkPch.h>)
  target_include_directories(DorodBenchmarkPch PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(DorodBenchmarkPch PRIVATE GTest::gtest GTest::gmock benchmark::benchmark)
endif()

# The engine's own precompiled header (CMake/DorodEnginePch.h: the standard
# headers and the engine headers most native sources read) in place of the
# standard one for the native libraries, tools and tests, and over GoogleTest
# for the tests. It pays where each source is its own unit (./play.sh's
# build: Tools/setup.sh play turns it on); the normal build leaves it off, so
# that a header changed rebuilds only its readers and a source that forgets
# an include fails there.
option(DOROD_ENGINE_PCH "Precompile the engine's most read headers for the native sources" OFF)
if(DOROD_ENGINE_PCH)
  add_library(DorodEnginePch OBJECT "${CMAKE_SOURCE_DIR}/CMake/DorodPch.cpp")
  target_compile_options(DorodEnginePch PRIVATE ${DOROD_CXX_FLAGS})
  target_precompile_headers(DorodEnginePch PRIVATE <CMake/DorodEnginePch.h>)
  target_include_directories(DorodEnginePch PRIVATE ${CMAKE_SOURCE_DIR})
  add_library(DorodEngineTestPch OBJECT "${CMAKE_SOURCE_DIR}/CMake/DorodPch.cpp")
  target_compile_options(DorodEngineTestPch PRIVATE ${DOROD_CXX_FLAGS} ${DOROD_TEST_CXX_FLAGS})
  target_precompile_headers(DorodEngineTestPch PRIVATE <CMake/DorodEngineTestPch.h>)
  target_include_directories(DorodEngineTestPch PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(DorodEngineTestPch PRIVATE GTest::gtest GTest::gmock)
  set(_dorod_native_pch DorodEnginePch)
  set(_dorod_test_pch DorodEngineTestPch)
else()
  set(_dorod_native_pch DorodPch)
  set(_dorod_test_pch DorodTestPch)
endif()

# Managed code (the assemblies under Managed/) follows the scripting runtime's
# numeric rules: float operations in the written order without fused
# multiply-adds, and signed integers that wrap. Its sources get their own
# precompiled header built with the same rules (clang refuses a header built
# with other overflow rules), which also holds the scripting runtime's class
# forms and the engine API's most included headers (CMake/DorodManagedPch.h).
set(DOROD_MANAGED_CXX_FLAGS -ffp-contract=off -fwrapv)
# In the instrumented and the ThreadSanitizer configurations the assemblies'
# libraries (and the header they share) are compiled unoptimised: their code
# is mostly class metadata, thunks and glue, whose code generation under the
# sanitizers and libFuzzer's coverage was most of their compile time. Cold,
# side by side, their compiles took 42% less CPU time in the instrumented
# build (258 to 149 CPU seconds), and the suite no measurable time more (347
# and 328 CPU seconds); 36% less in the ThreadSanitizer build (166 to 106).
#
# Elsewhere the cache setting DOROD_MANAGED_OPT chooses their level: empty
# (the build's own, -O2, what release configures) or -O1, what ./play.sh's
# build configures (Tools/setup.sh play): gcc compiled them in 12% less CPU
# time (386 to 339 CPU seconds for the 682 sources, side by side, cold), and
# the sample played in the same CPU time, its log and frames the same
# bytes. Their numeric rules above keep the results the same at either level.
set(DOROD_MANAGED_OPT "" CACHE STRING "Optimisation of the managed assemblies outside the sanitizer builds: empty (the build's own) or -O1")
set_property(CACHE DOROD_MANAGED_OPT PROPERTY STRINGS "" -O1)
if(NOT DOROD_MANAGED_OPT STREQUAL "" AND NOT DOROD_MANAGED_OPT STREQUAL "-O1")
  message(FATAL_ERROR "DOROD_MANAGED_OPT is empty or -O1, not '${DOROD_MANAGED_OPT}'")
endif()
set(_dorod_managed_opt "${DOROD_MANAGED_OPT}")
if(DOROD_FUZZ OR DOROD_TSAN)
  set(_dorod_managed_opt -O0)
endif()
add_library(DorodManagedPch OBJECT "${CMAKE_SOURCE_DIR}/CMake/DorodPch.cpp")
target_compile_options(DorodManagedPch PRIVATE ${DOROD_CXX_FLAGS} ${DOROD_MANAGED_CXX_FLAGS} ${_dorod_managed_opt})
target_precompile_headers(DorodManagedPch PRIVATE <CMake/DorodManagedPch.h>)
target_include_directories(DorodManagedPch PRIVATE ${CMAKE_SOURCE_DIR})

# dorod_managed_code(target): a managed assembly's library under those rules.
function(dorod_managed_code target)
  target_compile_options(${target} PRIVATE ${DOROD_MANAGED_CXX_FLAGS} ${_dorod_managed_opt})
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM DorodManagedPch)
endfunction()

# _dorod_common(target [pch]): flags, include root and the precompiled header
# (the native one unless another is named).
function(_dorod_common target)
  set(pch ${_dorod_native_pch})
  if(ARGC GREATER 1)
    set(pch ${ARGV1})
  endif()
  target_compile_options(${target} PRIVATE ${DOROD_CXX_FLAGS})
  target_link_options(${target} PRIVATE ${DOROD_LINK_FLAGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# _dorod_register_sources([target] source ...): notes the sources for the
# source-list check and, given the target, keeps those of DOROD_BATCH_SEPARATE
# out of its batches.
function(_dorod_register_sources)
  set(sources ${ARGN})
  set(target "")
  if(TARGET "${ARGV0}")
    set(target "${ARGV0}")
    list(REMOVE_AT sources 0)
  endif()
  file(RELATIVE_PATH declared_in "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(src IN LISTS sources)
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY DOROD_ALL_SOURCES "${abs}")
    # For the folder check: which target lists which source where (generated
    # sources in the build folder are not checked).
    string(FIND "${abs}" "${CMAKE_BINARY_DIR}/" in_build)
    if(target AND NOT in_build EQUAL 0)
      file(RELATIVE_PATH rel_src "${CMAKE_SOURCE_DIR}" "${abs}")
      set_property(GLOBAL APPEND PROPERTY DOROD_SOURCE_RECORDS "${target}|${declared_in}|${rel_src}")
    endif()
    if(DOROD_BATCHED_BUILD AND target)
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${abs}")
      if(rel IN_LIST DOROD_BATCH_SEPARATE)
        set_source_files_properties("${abs}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# The layers of the static libraries, lowest first. A library links only
# libraries of its own layer or of a lower one, and the links within a layer
# form no cycle; dorod_check_layers() fails the configuration otherwise. Every
# dorod_library must be in this table: a new library is placed here first.
# Where a lower layer must call a higher one, it offers a hook or a slot that
# the higher layer fills at start-up (ARCHITECTURE.md lists them).
set(DOROD_LAYERS platform core objectmodel subsystems managed player)
set(DOROD_LAYER_platform DorodTLSF DorodScriptingRuntime)
# The system-font lookup over fontconfig.
list(APPEND DOROD_LAYER_platform DorodSystemFonts)
# The least 3D collision layer over Bullet.
list(APPEND DOROD_LAYER_platform DorodPhysics3D)
# Our polygon tessellator.
list(APPEND DOROD_LAYER_platform DorodTessellator)
# The shell's web connection over plain sockets and its loopback test server.
list(APPEND DOROD_LAYER_platform DorodWebConnection DorodWebConnectionTesting)
# The realtime-GI kit's stand-in.
list(APPEND DOROD_LAYER_platform DorodRealtimeGI)
# The procedural-material engine and linker the glue calls (null and fake).
list(APPEND DOROD_LAYER_platform DorodProceduralMaterialPlatform)
# The social-network SDK stand-in.
list(APPEND DOROD_LAYER_platform DorodSocialSdk)
# The audio middleware's studio stand-in.
list(APPEND DOROD_LAYER_platform DorodAudioStudio)
list(APPEND DOROD_LAYER_platform DorodAudioLowLevel)
# The private cloud database's stand-in.
list(APPEND DOROD_LAYER_platform DorodCloudKit)
# The game-centre service's and the store-review controller's stand-ins.
list(APPEND DOROD_LAYER_platform DorodGameKit DorodStoreKit)
# The player loop's step table, which the core links for every library above.
list(APPEND DOROD_LAYER_platform DorodPlayerLoopCallbacks)
# The audio formats under the low-level audio layer and the studio.
list(APPEND DOROD_LAYER_platform DorodAudioFormats)
# The loopback transport under legacy networking.
list(APPEND DOROD_LAYER_platform DorodNetTransport)
# The media stand-in over FFmpeg.
list(APPEND DOROD_LAYER_platform DorodAVFoundation)
# The URL loading system over libcurl.
list(APPEND DOROD_LAYER_platform DorodURLLoading)
list(APPEND DOROD_LAYER_platform DorodShellWWWConnection)
# Allocator, threads and utilities need each other: one library, DorodCore.
# The test main and the fuzz helpers build on the core only.
# The EAGL layer over EGL logs through the core, so it sits here too.
set(DOROD_LAYER_core DorodCore DorodMath DorodGeometry DorodFiles DorodThreadStartCount DorodTestMain DorodBenchmarkMain DorodFuzzSupport DorodFuzzReplayMain
    DorodEAGL DorodEAGLTesting)
# The in-memory Metal layer logs through the core as well.
list(APPEND DOROD_LAYER_core DorodMetal)
# The 2D rigid-body solver needs the memory manager only.
list(APPEND DOROD_LAYER_core DorodPhysics2DSolver)
# The scripting hooks and the animation module's slot that the object model
# calls sit below it.
set(DOROD_LAYER_objectmodel DorodScriptingHooks DorodAnimationInterface DorodObjectModel DorodSerializeTesting)
set(DOROD_LAYER_subsystems
    DorodGfxDevice DorodImage DorodGraphics DorodImageConversion DorodScreenCapture DorodCamera DorodMono DorodMisc DorodInput DorodShaders DorodAnimation DorodParticleSystem
    DorodGI DorodAssetBundles DorodNetwork DorodPhysics2D DorodPhysics DorodAudio DorodTextRendering DorodUI
    DorodConnect DorodShell DorodGfxDeviceGLES DorodGfxDeviceGLESTesting DorodShadersTesting)
list(APPEND DOROD_LAYER_subsystems DorodIMGUI)
# The GUI's event record and queue, which the input manager fills.
list(APPEND DOROD_LAYER_subsystems DorodGUIEvents)
# The Metal back end over the Metal layer.
list(APPEND DOROD_LAYER_subsystems DorodGfxDeviceMetal)
# The grid, terrain, wind and video remnants reach the player loop's time.
list(APPEND DOROD_LAYER_subsystems DorodModuleRemnants)
# The playable graph core and the director's stages: above the object model
# and the scripting bridge, below the animation library that builds on it.
list(APPEND DOROD_LAYER_subsystems DorodDirector)
# Web requests over the background worker and the shell's web connection.
list(APPEND DOROD_LAYER_subsystems DorodWebRequest)
# The video player's media back end over the AVFoundation stand-in.
list(APPEND DOROD_LAYER_subsystems DorodShellMedia)
set(DOROD_LAYER_managed DorodEngineCoreModule DorodGameAssembly)
list(APPEND DOROD_LAYER_managed DorodEngineImageConversionModule DorodEngineScreenCaptureModule DorodEngineDorodConnectModule)
list(APPEND DOROD_LAYER_managed DorodEngineTextRenderingModule)
list(APPEND DOROD_LAYER_managed DorodEnginePhysics2DModule)
list(APPEND DOROD_LAYER_managed DorodEnginePhysicsModule)
list(APPEND DOROD_LAYER_managed DorodEngineIMGUIModule)
list(APPEND DOROD_LAYER_managed DorodEngineTilemapModule)
list(APPEND DOROD_LAYER_managed DorodEngineDorodWebRequestModule)
list(APPEND DOROD_LAYER_managed DorodEngineAnimationModule)
list(APPEND DOROD_LAYER_managed DorodEngineUIModule)
list(APPEND DOROD_LAYER_managed DorodEngineUI)
list(APPEND DOROD_LAYER_managed DorodSkeletalAnimation)
list(APPEND DOROD_LAYER_managed DorodImageEffects)
list(APPEND DOROD_LAYER_managed DorodEngineAudioModule)
list(APPEND DOROD_LAYER_managed DorodEngineDorodWebRequestAudioModule)
list(APPEND DOROD_LAYER_managed DorodEngineParticleSystemModule)
list(APPEND DOROD_LAYER_managed DorodEngineParticlesLegacyModule)
list(APPEND DOROD_LAYER_managed DorodEngineGameCenterModule)
# The engine: the list that registers every engine class, linking every
# subsystem (the player program will link it); the object-model test fixtures
# start the engine's classes and so sit here too.
# The headless shell drives the player's start-up and frames, and the
# Data-folder builder writes engine objects of every class: both sit on the
# engine.
set(DOROD_LAYER_player DorodEngine DorodBaseClassesTesting DorodHeadlessApplication DorodHeadlessApplicationTesting DorodShellApp
    DorodDataBuilder DorodJSONSerializeTesting DorodMonoTesting)
list(APPEND DOROD_LAYER_player DorodShellGameCenter)
# The display surfaces sit on the headless shell's contexts and layers.
list(APPEND DOROD_LAYER_player DorodDisplays)
# Camera capture sits on the shell controller's permission and the GL context.
list(APPEND DOROD_LAYER_player DorodShellVideo)
# The screen recorder's stand-in sits on the headless shell's main queue.
list(APPEND DOROD_LAYER_player DorodReplayKit)
# The shell's game centre for the tests of the scripts that use it.
list(APPEND DOROD_LAYER_player DorodShellGameCenterTesting)
# CoreVideo's pixel buffers sit below the media stand-in; its texture caches
# on the GL and Metal layers.
list(APPEND DOROD_LAYER_platform DorodCoreVideo)
list(APPEND DOROD_LAYER_core DorodCoreVideoTextures)

# dorod_library(Name SOURCES a.cpp ... [DEPS lib ...] [SYSTEM_DEPS lib ...])
function(dorod_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  set(kind ${_dorod_library_kind})
  if(name IN_LIST DOROD_PROGRAM_LIBRARIES OR name MATCHES "Testing$")
    set(kind STATIC)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  _dorod_common(${name})
  if(kind STREQUAL "SHARED")
    # One folder for all of them, so that a program's run path is one entry.
    # A library calls its own functions (inline ones included), never the
    # program's copies of them: the test sources are compiled unoptimised,
    # and their copies would otherwise take the place of the library's
    # (-Bsymbolic-functions; its data, the singletons and registries, stays
    # one for the whole process). The program supplies the sanitizer
    # runtimes; a library links without them.
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
    set_property(TARGET ${name} PROPERTY LINK_OPTIONS -fuse-ld=${DOROD_LINKER} "LINKER:-Bsymbolic-functions")
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS} Threads::Threads)
  if(DOROD_BATCHED_BUILD AND DOROD_BATCHED_LIBRARIES AND NOT name IN_LIST DOROD_BATCH_SEPARATE_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DOROD_BATCH_SIZE})
  endif()
  _dorod_register_sources(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY DOROD_ALL_LIBRARIES ${name})
  # The folder of a dorod_library is the library's own (a part records its
  # folder itself).
  if(NOT _dorod_in_library_part)
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY DOROD_LIBRARY_FOLDERS "${folder}|${name}")
  endif()
endfunction()

# dorod_library_part(Library [ALIAS Name] SOURCES a.cpp ... [DEPS ...] [SYSTEM_DEPS ...])
# A folder whose sources belong to a library shared with other folders (the
# core, the object model): the first part creates the library, later parts add
# their sources and links. ALIAS keeps the folder's own library name usable in
# DEPS (DorodAllocator for DorodCore, DorodTransform for DorodObjectModel).
function(dorod_library_part lib)
  cmake_parse_arguments(ARG "" "ALIAS" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  # A part with an alias names its folder's own library (DorodAllocator's folder
  # is DorodCore's); a part without one adds sources to a library whose own
  # folder is elsewhere, and owns its folder only where no library is made
  # (the module remnants' folders). Which part comes first does not matter.
  set(_dorod_in_library_part TRUE)
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_ALIAS)
    set_property(GLOBAL APPEND PROPERTY DOROD_LIBRARY_FOLDERS "${folder}|${lib}")
  else()
    set_property(GLOBAL APPEND PROPERTY DOROD_LIBRARY_PART_FOLDERS "${folder}|${lib}")
  endif()
  if(NOT TARGET ${lib})
    dorod_library(${lib} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} SYSTEM_DEPS ${ARG_SYSTEM_DEPS})
  else()
    target_sources(${lib} PRIVATE ${ARG_SOURCES})
    if(ARG_DEPS OR ARG_SYSTEM_DEPS)
      target_link_libraries(${lib} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
    endif()
    _dorod_register_sources(${lib} ${ARG_SOURCES})
  endif()
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${lib})
  endif()
endfunction()

# The library a link-list entry names (aliases and $<TARGET_NAME_IF_EXISTS:>
# resolved), or "" when it is none of ours.
function(_dorod_link_target entry out)
  set(name "${entry}")
  if(name MATCHES "^\\$<TARGET_NAME_IF_EXISTS:([^>]+)>$")
    set(name "${CMAKE_MATCH_1}")
  elseif(name MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
    set(name "${CMAKE_MATCH_1}")
  endif()
  set(result "")
  if(TARGET "${name}")
    get_target_property(aliased "${name}" ALIASED_TARGET)
    if(aliased)
      set(name "${aliased}")
    endif()
    get_property(ours GLOBAL PROPERTY DOROD_ALL_LIBRARIES)
    if(name IN_LIST ours)
      set(result "${name}")
    endif()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Fails the configuration when a library is missing from the layer table,
# links a library of a higher layer, or when the links form a cycle.
function(dorod_check_layers)
  get_property(libs GLOBAL PROPERTY DOROD_ALL_LIBRARIES)
  set(errors "")
  set(index 0)
  foreach(layer IN LISTS DOROD_LAYERS)
    foreach(lib IN LISTS DOROD_LAYER_${layer})
      set(_layer_of_${lib} ${index})
      set(_layer_name_of_${lib} ${layer})
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  foreach(lib IN LISTS libs)
    if(NOT DEFINED _layer_of_${lib})
      list(APPEND errors "${lib} is in no layer of the table in CMake/Dorod.cmake")
      continue()
    endif()
    get_target_property(links ${lib} LINK_LIBRARIES)
    set(_deps_of_${lib} "")
    foreach(entry IN LISTS links)
      _dorod_link_target("${entry}" dep)
      if(NOT dep)
        continue()
      endif()
      if(dep STREQUAL lib)
        list(APPEND errors "${lib} links itself")
        continue()
      endif()
      list(APPEND _deps_of_${lib} ${dep})
      if(DEFINED _layer_of_${dep} AND _layer_of_${dep} GREATER _layer_of_${lib})
        list(APPEND errors "${lib} (${_layer_name_of_${lib}}) links ${dep} of the higher layer ${_layer_name_of_${dep}}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES _deps_of_${lib})
  endforeach()
  # Cycles: take away, round after round, every library whose links are all
  # taken; what remains lies on or above a cycle.
  set(left ${libs})
  set(progress TRUE)
  while(left AND progress)
    set(progress FALSE)
    set(next "")
    foreach(lib IN LISTS left)
      set(ready TRUE)
      foreach(dep IN LISTS _deps_of_${lib})
        if(dep IN_LIST left)
          set(ready FALSE)
          break()
        endif()
      endforeach()
      if(ready)
        set(progress TRUE)
      else()
        list(APPEND next ${lib})
      endif()
    endforeach()
    set(left ${next})
  endwhile()
  # Then every library that none of the rest links: what remains is the cycle.
  set(progress TRUE)
  while(left AND progress)
    set(progress FALSE)
    set(next "")
    foreach(lib IN LISTS left)
      set(used FALSE)
      foreach(user IN LISTS left)
        if(lib IN_LIST _deps_of_${user})
          set(used TRUE)
          break()
        endif()
      endforeach()
      if(used)
        list(APPEND next ${lib})
      else()
        set(progress TRUE)
      endif()
    endforeach()
    set(left ${next})
  endwhile()
  if(left)
    set(text "")
    foreach(lib IN LISTS left)
      set(inside "")
      foreach(dep IN LISTS _deps_of_${lib})
        if(dep IN_LIST left)
          list(APPEND inside ${dep})
        endif()
      endforeach()
      string(REPLACE ";" ", " inside "${inside}")
      string(APPEND text "\n    ${lib} -> ${inside}")
    endforeach()
    list(APPEND errors "the library links form a cycle among:${text}")
  endif()
  if(errors)
    string(REPLACE ";" "\n  " text "${errors}")
    message(FATAL_ERROR "The library graph breaks its layering:\n  ${text}")
  endif()
endfunction()

# Every executable gets the global operator new and delete of the memory manager.
function(_dorod_executable name)
  _dorod_common(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE DorodOperatorNew)
  if(DOROD_BATCHED_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DOROD_BATCH_SIZE})
  endif()
endfunction()

# dorod_test(Name SOURCES ... DEPS ... [SHARDS n] [TIMEOUT s] [RUNS "args" ...]
#            [ALONE Suite.Test ...] [NOT_UNDER_TSAN Suite.Test ...])
# One test executable per library, run through ctest. SHARDS splits it into n
# ctest entries (GoogleTest sharding) that ctest -j runs side by side: for a
# program that is long only because it has many cases. Each RUNS entry adds
# one more ctest run of the whole executable with those arguments (sharded
# alike).
# ALONE takes the tests named out of the shards into ctest entries of their
# own, Name.Suite.Test (the shards skip them through a negative GTEST_FILTER):
# for the few tests that take most of a program's time, so that ctest, which
# knows their cost, starts them first and no shard holds two of them beside
# the rest. Such an entry fails when its filter selects no test, so that a
# renamed test cannot leave an empty entry behind. An item Group=Suite.A:Suite.B
# runs the tests named (up to nine) in one entry, Name.Group, one process: for
# tests that read one costly run the first of them makes (a whole play of the
# sample); it fails unless every test named ran.
# NOT_UNDER_TSAN names ALONE tests (or groups) that the ThreadSanitizer suite leaves out:
# their entries are disabled there (ctest lists them as "Not Run
# (Disabled)"); they run in every other configuration. The reason goes beside
# the list where the program is defined.
function(dorod_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS" "SOURCES;DEPS;SYSTEM_DEPS;RUNS;ALONE;NOT_UNDER_TSAN" ${ARGN})
  # Each ALONE item's entry name, filter and the count of tests it names.
  set(alone_entries "")
  set(alone_tests "")
  foreach(item IN LISTS ARG_ALONE)
    if(item MATCHES "^([A-Za-z0-9_]+)=(.+)$")
      set(entry ${CMAKE_MATCH_1})
      set(filter ${CMAKE_MATCH_2})
    elseif(item MATCHES ":")
      message(FATAL_ERROR "dorod_test(${name}): the ALONE group ${item} needs a name (Group=Suite.A:Suite.B)")
    else()
      set(entry ${item})
      set(filter ${item})
    endif()
    string(REPLACE ":" ";" group_tests "${filter}")
    list(LENGTH group_tests count)
    if(count GREATER 9)
      message(FATAL_ERROR "dorod_test(${name}): the ALONE group ${entry} names more than nine tests")
    endif()
    list(APPEND alone_entries ${entry})
    list(APPEND alone_tests ${group_tests})
    set(alone_filter_${entry} ${filter})
    set(alone_count_${entry} ${count})
  endforeach()
  foreach(test IN LISTS ARG_NOT_UNDER_TSAN)
    if(NOT test IN_LIST alone_entries)
      message(FATAL_ERROR "dorod_test(${name}): NOT_UNDER_TSAN names ${test}, which is not one of its ALONE tests")
    endif()
  endforeach()
  if(ARG_ALONE)
    foreach(run IN LISTS ARG_RUNS)
      if(run MATCHES "gtest_filter")
        message(FATAL_ERROR "dorod_test(${name}): a RUNS entry with its own --gtest_filter cannot be split by ALONE")
      endif()
    endforeach()
    string(REPLACE ";" ":" alone_filter "-${alone_tests}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _dorod_executable(${name} ${_dorod_test_pch})
  if(DOROD_BATCHED_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${DOROD_TEST_BATCH_SIZE})
  endif()
  target_compile_options(${name} PRIVATE ${DOROD_TEST_CXX_FLAGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${ARG_SYSTEM_DEPS} DorodTestMain GTest::gtest GTest::gmock)
  _dorod_register_sources(${name} ${ARG_SOURCES})
  _dorod_runs_here(${name} runs)
  if(runs)
    add_dependencies(DorodTests ${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${DOROD_TEST_TIMEOUT_SCALE}")
  set(entries "")
  # The plain run, then one run for each RUNS entry; each of them split into
  # SHARDS ctest entries when asked.
  set(variants "")
  set(index 0)
  foreach(run IN LISTS ARG_RUNS)
    math(EXPR index "${index} + 1")
    list(APPEND variants ${index})
  endforeach()
  foreach(variant IN ITEMS 0 ${variants})
    if(variant EQUAL 0)
      set(base ${name})
      set(run_args "")
    else()
      set(base ${name}.run${variant})
      math(EXPR at "${variant} - 1")
      list(GET ARG_RUNS ${at} run)
      string(REPLACE " " ";" run_args "${run}")
    endif()
    set(rest "")
    if(ARG_SHARDS AND ARG_SHARDS GREATER 1)
      math(EXPR last "${ARG_SHARDS} - 1")
      foreach(shard RANGE ${last})
        add_test(NAME ${base}.shard${shard} COMMAND ${name} ${run_args})
        set_tests_properties(${base}.shard${shard} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
          ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
        list(APPEND rest ${base}.shard${shard})
      endforeach()
    else()
      add_test(NAME ${base} COMMAND ${name} ${run_args})
      set_tests_properties(${base} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
      list(APPEND rest ${base})
    endif()
    list(APPEND entries ${rest})
    if(ARG_ALONE)
      foreach(test IN LISTS rest)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=${alone_filter}")
      endforeach()
      foreach(test IN LISTS alone_entries)
        add_test(NAME ${base}.${test} COMMAND ${name} ${run_args} --gtest_filter=${alone_filter_${test}})
        # GoogleTest's closing line when its filter matched fewer tests than
        # the item names (none, for a single test).
        math(EXPR fewer "${alone_count_${test}} - 1")
        set_tests_properties(${base}.${test} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
          FAIL_REGULAR_EXPRESSION "\\] [0-${fewer}] tests? from [0-9]+ test suites? ran")
        list(APPEND entries ${base}.${test})
        if(DOROD_TSAN AND test IN_LIST ARG_NOT_UNDER_TSAN)
          set_tests_properties(${base}.${test} PROPERTIES DISABLED TRUE)
        endif()
      endforeach()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY DOROD_TEST_ENTRIES_${name} ${entries})
  _dorod_expect_single_threaded(${name} ${entries})
  if(NOT runs)
    _dorod_not_run_here(${name} ${entries})
  endif()
endfunction()

# dorod_test_data(Name VARIABLE folder): the fixture folder of test program
# Name, passed at run time: every ctest entry of Name (shards and extra runs
# included) gets VARIABLE=folder in its environment, and the program is built
# with VARIABLE_RELATIVE, the folder relative to the program's own directory,
# for runs by hand. No absolute source path reaches the compile line, so that
# the objects are the same in every checkout and ccache hits in a fresh clone.
# Call it after dorod_test, in the same directory.
function(dorod_test_data name variable folder)
  file(RELATIVE_PATH relative "${CMAKE_CURRENT_BINARY_DIR}" "${folder}")
  target_compile_definitions(${name} PRIVATE ${variable}_RELATIVE="${relative}")
  dorod_test_environment(${name} "${variable}=${folder}")
endfunction()

# dorod_test_environment(Name VAR=value ...): adds to the environment of every
# ctest entry of test program Name (its shards and extra runs included). Call
# it after dorod_test, in the same directory.
function(dorod_test_environment name)
  get_property(entries GLOBAL PROPERTY DOROD_TEST_ENTRIES_${name})
  foreach(test IN LISTS entries)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${ARGN})
  endforeach()
endfunction()

# dorod_benchmark(Name SOURCES ... DEPS ...): Google Benchmark programs, built
# with the rest and run by Tools/bench.sh, never by ctest.
function(dorod_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  if(DOROD_FUZZ)
    # The instrumented CI build only checks that the benchmarks compile; they
    # measure in the normal build. Their sources, under the tests' own flags,
    # go through the compiler's front end only (CMake/dorod-syntax-only.sh):
    # every error a changed interface gives them shows, and no code is
    # generated for an object library that nothing links (an instrumented
    # link of each benchmark program would cost more than its compile and run
    # nothing; their code generation was a tenth of the build).
    add_library(${name} OBJECT ${ARG_SOURCES})
    _dorod_common(${name} DorodBenchmarkPch)
    set(_launcher "${CMAKE_SOURCE_DIR}/CMake/dorod-syntax-only.sh")
    if(_dorod_compile_env)
      set(_launcher env ${_dorod_compile_env} ${_launcher})
    endif()
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${_launcher}")
    if(DOROD_BATCHED_BUILD)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DOROD_BATCH_SIZE})
    endif()
    target_compile_options(${name} PRIVATE ${DOROD_TEST_CXX_FLAGS})
    target_link_libraries(${name} PRIVATE GTest::gtest)
  else()
    add_executable(${name} ${ARG_SOURCES})
    _dorod_executable(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/Benchmarks")
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${ARG_SYSTEM_DEPS} DorodBenchmarkMain benchmark::benchmark)
  _dorod_register_sources(${name} ${ARG_SOURCES})
endfunction()

# dorod_tool(Name SOURCES ... DEPS ...): developer programs under Tools/.
function(dorod_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _dorod_executable(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  _dorod_register_sources(${name} ${ARG_SOURCES})
endfunction()

# A fuzz program as every fuzz target is linked: the sources, DEPS, the fuzz
# support and the global operators, with libFuzzer's main in the fuzz
# configuration and the replay main elsewhere; placed in folder. The fuzz
# runner's own check (Tools/Fuzz) builds its probe through this too, so that
# it runs under what the real targets link.
function(_dorod_fuzz_program name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  _dorod_executable(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} DorodFuzzSupport)
  _dorod_register_sources(${name} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${folder}")
  if(DOROD_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE DorodFuzzReplayMain)
  endif()
endfunction()

# dorod_fuzz(Name SOURCES ... DEPS ... CORPUS dir): a reader's fuzz target,
# whose sources define LLVMFuzzerTestOneInput (and may define
# LLVMFuzzerInitialize). Every configuration registers with ctest a replay
# that feeds each file of the corpus folder to the same entry once,
# "<Name>.replay", so every suite runs the corpus. In the instrumented
# configuration (DOROD_FUZZ, build/ci) Name is a libFuzzer program under
# build/ci/Fuzz/, which Tools/fuzz.sh runs from its corpus, and the replay
# runs that same program on the corpus files (Tools/Fuzz/replay.sh): libFuzzer
# runs each input it is handed as a file once and whole, in a buffer of
# exactly its size, as the replay main does (a second, replay-only program
# would cost a link for nothing). Elsewhere Name is a program of the replay
# main.
function(dorod_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  if(NOT ARG_CORPUS)
    message(FATAL_ERROR "dorod_fuzz(${name}): CORPUS is required")
  endif()
  get_filename_component(corpus "${ARG_CORPUS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  _dorod_fuzz_program(${name} "${CMAKE_BINARY_DIR}/Fuzz" ${ARG_SOURCES} DEPS ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  # Tools/setup.sh fuzz builds only these (and what they link).
  if(NOT TARGET DorodFuzzTargets)
    add_custom_target(DorodFuzzTargets)
  endif()
  add_dependencies(DorodFuzzTargets ${name})
  if(DOROD_FUZZ)
    # Tools/fuzz.sh finds each program's seed corpus here.
    file(WRITE "${CMAKE_BINARY_DIR}/Fuzz/${name}.corpus" "${corpus}\n")
    add_test(NAME ${name}.replay
             COMMAND bash "${CMAKE_SOURCE_DIR}/Tools/Fuzz/replay.sh" $<TARGET_FILE:${name}> "${corpus}")
  else()
    add_test(NAME ${name}.replay COMMAND ${name} "${corpus}")
  endif()
  math(EXPR timeout "120 * ${DOROD_TEST_TIMEOUT_SCALE}")
  set_tests_properties(${name}.replay PROPERTIES TIMEOUT ${timeout})
  _dorod_expect_single_threaded(${name} ${name}.replay)
  _dorod_runs_here(${name} runs)
  if(runs)
    add_dependencies(DorodTests ${name})
  else()
    _dorod_not_run_here(${name} ${name}.replay)
  endif()
endfunction()

# Fails the configuration (and so the build, which re-runs it when files
# appear) when a .cpp under the source folders belongs to no target.
function(dorod_check_sources)
  set(roots Runtime Modules Managed Classes Plugins Platform Tools Benchmarks)
  set(found "")
  foreach(root IN LISTS roots)
    if(EXISTS "${CMAKE_SOURCE_DIR}/${root}")
      file(GLOB_RECURSE more CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${root}/*.cpp")
      list(APPEND found ${more})
    endif()
  endforeach()
  get_property(listed GLOBAL PROPERTY DOROD_ALL_SOURCES)
  set(orphans "")
  foreach(src IN LISTS found)
    if(NOT src IN_LIST listed)
      list(APPEND orphans "${src}")
    endif()
  endforeach()
  if(orphans)
    string(REPLACE ";" "\n  " text "${orphans}")
    # Developers working side by side in one tree may set
    # DOROD_ALLOW_UNLISTED_SOURCES=1 while a colleague's files are half added;
    # CI never does.
    if(DEFINED ENV{DOROD_ALLOW_UNLISTED_SOURCES})
      message(WARNING "These sources belong to no target:\n  ${text}")
    else()
      message(FATAL_ERROR "These sources belong to no target:\n  ${text}")
    endif()
  endif()
endfunction()

# The sources a target may build from outside its own folders, each group with
# its reason, by path from the top of the tree. A library's own folders are
# those where it is made (dorod_library, or dorod_library_part with ALIAS),
# with their subfolders down to the next folder that makes a library, and the
# folders where only parts of it are added; an executable's own folder is the
# one whose CMakeLists.txt declares it, with its subfolders.
# dorod_check_source_folders() fails the configuration on any other source
# built outside its target's folders.
set(DOROD_FOREIGN_SOURCES
    # Shared: the test helpers of the files and asset bundles that test
    # programs and benchmarks of other folders build into themselves (no
    # testing library holds them).
    Runtime/Files/Testing/TemporaryDirectory.cpp
    Runtime/Files/Testing/FileSystemTestEnvironment.cpp
    Runtime/Files/Testing/ArchiveStreamBuilder.cpp
    Runtime/Files/Testing/TestFileSystemHandler.cpp
    Runtime/AssetBundles/Testing/TestAssetBundles.cpp
)

# _dorod_foreign_sources(out stale records libraries owned parts exceptions):
# the check itself over plain lists, so that the configuration can test it.
# records: "target|declaring folder|source"; libraries: the library names;
# owned and parts: "folder|library" (made there, or only added to there);
# exceptions: sources allowed anywhere (each argument names a list variable).
# out: one message per source outside its target's folders; stale: the
# exceptions that no target builds from outside.
function(_dorod_foreign_sources _dfs_out _dfs_stale _dfs_records _dfs_libraries _dfs_owned _dfs_parts _dfs_exceptions)
  set(messages "")
  set(used_exceptions "")
  foreach(entry IN LISTS ${_dfs_owned})
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 lib)
    list(APPEND _made_${folder} ${lib})
  endforeach()
  foreach(entry IN LISTS ${_dfs_parts})
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 lib)
    list(APPEND _added_${folder} ${lib})
  endforeach()
  foreach(record IN LISTS ${_dfs_records})
    string(REPLACE "|" ";" fields "${record}")
    list(GET fields 0 target)
    list(GET fields 1 declared)
    list(GET fields 2 src)
    get_filename_component(dir "${src}" DIRECTORY)
    set(inside FALSE)
    if(target IN_LIST ${_dfs_libraries})
      # Up from the source's folder to the first folder that belongs to a
      # library: the source is the target's when that folder is.
      set(owners "")
      set(d "${dir}")
      while(TRUE)
        if(DEFINED _made_${d})
          set(owners ${_made_${d}})
        elseif(DEFINED _added_${d})
          set(owners ${_added_${d}})
        endif()
        if(owners OR d STREQUAL "")
          break()
        endif()
        get_filename_component(d "${d}" DIRECTORY)
      endwhile()
      if(target IN_LIST owners)
        set(inside TRUE)
      endif()
      set(kind "library")
    else()
      string(FIND "${dir}/" "${declared}/" at)
      if(declared STREQUAL "" OR at EQUAL 0)
        set(inside TRUE)
      endif()
      set(kind "program")
    endif()
    if(NOT inside)
      if(src IN_LIST ${_dfs_exceptions})
        list(APPEND used_exceptions "${src}")
      else()
        if(declared STREQUAL "")
          set(declared ".")
        endif()
        list(APPEND messages "${src} is built by the ${kind} ${target} (${declared}/CMakeLists.txt), outside its own folders")
      endif()
    endif()
  endforeach()
  set(unused "")
  foreach(src IN LISTS ${_dfs_exceptions})
    if(NOT src IN_LIST used_exceptions)
      list(APPEND unused "${src}")
    endif()
  endforeach()
  set(${_dfs_out} "${messages}" PARENT_SCOPE)
  set(${_dfs_stale} "${unused}" PARENT_SCOPE)
endfunction()

# The check's own test, run at every configuration (it costs a few list
# operations): a tree of made, part-only and foreign folders and the verdict
# on each kind of source.
function(_dorod_test_foreign_sources)
  set(libraries LibA LibB LibC LibD)
  set(owned "A|LibA" "A/Sub|LibB" "C|LibC" "C|LibD")
  set(parts "P|LibA" "A/Sub|LibA" "C|LibA")
  set(records
      "LibA|A|A/a.cpp"               # its own folder
      "LibA|A|A/Deep/er/a.cpp"       # a subfolder that makes no library
      "LibB|A/Sub|A/Sub/b.cpp"       # a folder made by another library inside
      "LibA|P|P/p.cpp"               # a folder with only parts of it
      "LibA|A|A/Sub/x.cpp"           # a subfolder made by another library
      "LibA|C|C/c.cpp"               # a part in a folder another library makes
      "LibD|C|C/d.cpp"               # one of two libraries made in a folder
      "LibA|A|Other/o.cpp"           # a folder of no library
      "LibA|A|C/allowed.cpp"         # an exception
      "ProgA|T|T/t.cpp"              # a program's own folder
      "ProgA|T|T/Sub/t.cpp"          # and its subfolder
      "ProgA|T|Tx/t.cpp"             # a folder that only starts with its name
      "ProgA|T|A/helper.cpp")        # outside it
  set(exceptions C/allowed.cpp C/stale.cpp)
  _dorod_foreign_sources(messages stale records libraries owned parts exceptions)
  set(expected
      "A/Sub/x.cpp is built by the library LibA (A/CMakeLists.txt), outside its own folders"
      "C/c.cpp is built by the library LibA (C/CMakeLists.txt), outside its own folders"
      "Other/o.cpp is built by the library LibA (A/CMakeLists.txt), outside its own folders"
      "Tx/t.cpp is built by the program ProgA (T/CMakeLists.txt), outside its own folders"
      "A/helper.cpp is built by the program ProgA (T/CMakeLists.txt), outside its own folders")
  if(NOT messages STREQUAL expected OR NOT stale STREQUAL "C/stale.cpp")
    string(REPLACE ";" "\n  " got "${messages}")
    message(FATAL_ERROR "The source-folder check of CMake/Dorod.cmake misjudges its own test tree:\n  ${got}\n  stale: ${stale}")
  endif()
endfunction()

# Fails the configuration when a target builds a source outside its own
# folders that DOROD_FOREIGN_SOURCES does not name, and warns of the names
# there that no target builds from outside any more.
function(dorod_check_source_folders)
  _dorod_test_foreign_sources()
  get_property(records GLOBAL PROPERTY DOROD_SOURCE_RECORDS)
  get_property(libraries GLOBAL PROPERTY DOROD_ALL_LIBRARIES)
  get_property(owned GLOBAL PROPERTY DOROD_LIBRARY_FOLDERS)
  get_property(parts GLOBAL PROPERTY DOROD_LIBRARY_PART_FOLDERS)
  _dorod_foreign_sources(messages stale records libraries owned parts DOROD_FOREIGN_SOURCES)
  foreach(src IN LISTS stale)
    message(WARNING "${src} is named in DOROD_FOREIGN_SOURCES of CMake/Dorod.cmake, but no target builds it from outside its folders")
  endforeach()
  if(messages)
    list(REMOVE_DUPLICATES messages)
    string(REPLACE ";" "\n  " text "${messages}")
    message(FATAL_ERROR "Sources outside their target's folders:\n  ${text}\n"
            "Move each into a folder of its target (or the target's list into the source's folder), "
            "or name it in DOROD_FOREIGN_SOURCES of CMake/Dorod.cmake with its reason.")
  endif()
endfunction()
list(APPEND DOROD_THREADED_TESTS NetworkScriptTests)
# The game-centre assembly over the engine's scripting start-up (its deletion thread).
list(APPEND DOROD_THREADED_TESTS GameCenterModuleTests)
# The media loader's asset loading, preparation and resource-loader queues and
# the chunk pool's timer.
list(APPEND DOROD_THREADED_TESTS MediaLoaderTests)
# The camera tests' OpenGL ES driver threads and main queue.
list(APPEND DOROD_THREADED_TESTS CameraCaptureTests)
# The media loader fuzzer's key loading and global queues.
list(APPEND DOROD_THREADED_TESTS MediaLoaderFuzzer)
# reflection probes and GI debug views rendered beside Mesa's driver threads
list(APPEND DOROD_THREADED_TESTS GIRenderingGLTests)
# the headless player's input-script parser
list(APPEND DOROD_SINGLE_THREADED_TESTS InputScriptFuzzer)
# The cloud database stand-in and the cloud-save plug-in (the stand-in's worker thread).
list(APPEND DOROD_THREADED_TESTS CloudKitTests CloudKitPluginTests)
# The game's cloud-save plug-in: it answers through the shell's native message queue.
list(APPEND DOROD_LAYER_subsystems DorodCloudKitPlugin)
# The cloud-save bridge's answer split (no runtime started).
list(APPEND DOROD_SINGLE_THREADED_TESTS CloudAnswerFuzzer)
# The URL loading tests' operation-queue threads and loopback server.
list(APPEND DOROD_THREADED_TESTS URLLoadingTests)
list(APPEND DOROD_THREADED_TESTS WWWConnectionTests)
# The data builder's GI precompute, its files read back through the runtime.
list(APPEND DOROD_THREADED_TESTS GIPrecomputeTests)
# The GI solver's reading of the data blocks, on the calling thread.
list(APPEND DOROD_SINGLE_THREADED_TESTS GISolverDataFuzzer)
# Pixel buffers and their GL and Metal texture caches (Mesa and the Metal layer's threads).
list(APPEND DOROD_THREADED_TESTS CoreVideoTests)
