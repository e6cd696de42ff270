# Sources that compile as their own unit when the build batches each target's
# sources (DOROD_UNITY, the CI configurations), by path from the top of the
# tree.
#
# Batching puts the sources of one target into one translation unit, where the
# file-local names of every source meet. A new source must batch: file-local
# names unique to their file, macros #undef'd at the end of their file. A
# source listed here either clashes with another source of its target and
# waits for its mend (a helper several sources copy moved to a shared header,
# or its local names made its own), or must not share an object with the
# other sources of its static library (see the groups below); remove it from
# the list once it batches.

set(DOROD_UNITY_SEPARATE
    # Batches without a clash, but its test registers a plug-in for good (the
    # registry has no removal) and in a batch runs before the registry's own
    # test, which starts from an empty registry.
    Runtime/Misc/GfxDevicePlayerHooksTests.cpp

    # The field transfers of the scripting fields: each defines its own row
    # callbacks, readers' stop checks and writers under the same names, one
    # set per kind of stream.
    Runtime/Mono/Serialization/TypeTreeFieldTransfer.cpp
    Runtime/Mono/Serialization/TolerantReadFieldTransfer.cpp
    Runtime/Mono/Serialization/ByteSwappedReadFieldTransfer.cpp
    Runtime/Mono/Serialization/JSONFieldTransfer.cpp

    # The mesh and sprite renderers: built on the renderer component, which
    # makes game objects (and with them the scripts' classes), while the
    # meshes and textures batched beside them serve programs that link no
    # scripts.
    Runtime/Graphics/MeshRenderer.cpp
    Runtime/Graphics/SpriteRenderer.cpp
)

# Static libraries whose sources all keep one unit a source. The linker takes
# from a static library only the objects a program needs; a batch is one
# object, taken whole.
set(DOROD_UNITY_SEPARATE_LIBRARIES
    # Objects of the object model name classes of higher layers (the camera,
    # input, scripts, renderers, the time manager: the instrumented build's
    # type checks need those classes' type information), and most of its other
    # sources reach one of them through a call or a type record (loading a
    # scene calls the delayed calls, a transform asks for the rect transform's
    # record). Programs that link only the lower layers leave those objects
    # out; batched, the library's objects would bring them in.
    DorodObjectModel
    # Likewise the cameras and renderers: the renderer component makes game
    # objects, and the renderer scene, the quality settings and the render
    # loop that lower programs reach all call into it.
    DorodCamera
)
