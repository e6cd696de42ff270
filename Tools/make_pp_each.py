#!/usr/bin/env python3
"""Writes Platform/ScriptingRuntime/VoPreprocessorEach.h: VO_PP_EACH_, the
list walk under the concise class forms, as a fixed ladder of macros chosen
by the list's length (each list element is read a bounded number of times,
where a rescanning walk reads the whole expansion again on every step).

Run from the checkout: python3 Tools/make_pp_each.py
"""
import pathlib

LIMIT = 256
CHUNK = 8

out = []
w = out.append
w("// Written by Tools/make_pp_each.py; edit that script, not this file.")
w("//")
w(f"// VO_PP_EACH_(prefix, elements...) pastes prefix before each element:")
w(f"// prefix##element, so that an element FIELD(...) becomes prefixFIELD(...).")
w(f"// Up to {LIMIT} elements. The list's length picks one macro of a ladder;")
w(f"// past {CHUNK} elements a step takes {CHUNK} at once, so a long list is")
w(f"// carried through few nested calls.")
w("#pragma once")
w("")
w("#define VO_PP_EACH_CAT_(a, b) VO_PP_EACH_CAT_I_(a, b)")
w("#define VO_PP_EACH_CAT_I_(a, b) a##b")
w("#define VO_PP_EACH_(prefix, ...) \\")
w("    __VA_OPT__(VO_PP_EACH_CAT_(VO_PP_EACH_N_, VO_PP_EACH_COUNT_(__VA_ARGS__))(prefix, __VA_ARGS__))")
nums = ", ".join(str(i) for i in range(LIMIT, 0, -1))
w(f"#define VO_PP_EACH_COUNT_(...) VO_PP_EACH_COUNT_I_(__VA_ARGS__, {nums}, 0)")
params = ", ".join(f"e{i}" for i in range(1, LIMIT + 1))
w(f"#define VO_PP_EACH_COUNT_I_({params}, N, ...) N")
for n in range(1, LIMIT + 1):
    if n <= CHUNK:
        ps = ", ".join(f"e{i}" for i in range(1, n + 1))
        body = " ".join(f"p##e{i}" for i in range(1, n + 1))
        w(f"#define VO_PP_EACH_N_{n}(p, {ps}) {body}")
    else:
        ps = ", ".join(f"e{i}" for i in range(1, CHUNK + 1))
        body = " ".join(f"p##e{i}" for i in range(1, CHUNK + 1))
        w(f"#define VO_PP_EACH_N_{n}(p, {ps}, ...) {body} VO_PP_EACH_N_{n - CHUNK}(p, __VA_ARGS__)")
w("")
root = pathlib.Path(__file__).resolve().parent.parent
(root / "Platform/ScriptingRuntime/VoPreprocessorEach.h").write_text("\n".join(out))
