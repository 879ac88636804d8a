// Switches the functions defined between TV_AVX2_BEGIN and TV_AVX2_END to
// the 256-bit instruction set, under g++ (native and mingw) and clang alike:
// g++ takes a target pragma, clang applies the target attribute to each
// function of the region. A file includes everything its loops share before
// the switch, so that no inline function of another file is emitted in this
// form (the linker could pick it for callers on any processor). Where
// TV_AVX2_TARGET is 0 the switch is empty and the file builds its baseline.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define TV_AVX2_TARGET 1
#if defined(__clang__)
#define TV_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define TV_AVX2_END _Pragma("clang attribute pop")
#else
#define TV_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define TV_AVX2_END _Pragma("GCC pop_options")
#endif
#else
#define TV_AVX2_TARGET 0
#define TV_AVX2_BEGIN
#define TV_AVX2_END
#endif
