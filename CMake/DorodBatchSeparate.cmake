# Sources that compile as their own unit when the build batches each target's
# sources (DOROD_BATCHED_BUILD, the CI configurations), by path from the top of the
# tree.
#
# Batching puts the sources of one target into one translation unit, where the
# file-local names of every source meet. A new source must batch: file-local
# names unique to their file, macros #undef'd at the end of their file. A
# source listed here clashes with another source of its target, or its tests
# with another's, and waits for its mend (a helper several sources copy moved
# to a shared header, or its local names made its own); remove it from the
# list once it batches.

set(DOROD_BATCH_SEPARATE
    # The AVX2 vertex loops: their code is compiled for AVX2 from the top of
    # the file on, so a header first included there would carry AVX2
    # instructions into the baseline code batched after it; and they share
    # their loop bodies with the baseline loops by including the same file.
    Runtime/Utilities/Math/Internal/VertexLoopsAvx2.cpp

    # The field transfers of the scripting fields: each defines its own row
    # callbacks, readers' stop checks and writers under the same names, one
    # set per kind of stream.
    Runtime/Mono/Serialization/TypeTreeFieldTransfer.cpp
    Runtime/Mono/Serialization/TolerantReadFieldTransfer.cpp
    Runtime/Mono/Serialization/ByteSwappedReadFieldTransfer.cpp
    Runtime/Mono/Serialization/JSONFieldTransfer.cpp
)

# Static libraries whose sources all keep one unit a source: none today. The
# linker takes from a static library only the objects a program needs, and a
# batch is one object, taken whole; a library goes here if some program links
# only part of it and a batch would pull in what that program cannot link (a
# definition that clashes with another library's, a reference to a layer the
# program lacks).
set(DOROD_BATCH_SEPARATE_LIBRARIES)
