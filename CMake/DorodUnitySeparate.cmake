# Sources of test programs that compile as their own unit when the build
# batches the programs' sources (DOROD_UNITY, the CI configurations), by path
# from the top of the tree.
#
# Batching puts the sources of one program into one translation unit, where
# the file-local names of every source meet. A new source must batch: file-local
# names unique to their file, macros #undef'd at the end of their file. A
# source listed here clashes with another source of its target and waits for
# its mend (a helper several tests copy moved to a shared testing header, or
# its local names made its own); remove it from the list once it batches.

set(DOROD_UNITY_SEPARATE
    # Batches without a clash, but its test registers a plug-in for good (the
    # registry has no removal) and in a batch runs before the registry's own
    # test, which starts from an empty registry.
    Runtime/Misc/GfxDevicePlayerHooksTests.cpp
)
