# Settings that every target shares.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

add_compile_options(-Wall -Wextra -Werror)

# Many results are truncated, so every build must round alike: SSE2 doubles, never x87 or fused multiply-add.
add_compile_options(-msse2 -mfpmath=sse -ffp-contract=off)

if(WIN32)
    # A 32-bit caller aligns the stack to 4 bytes only, which SSE spills cannot use.
    add_compile_options(-mincoming-stack-boundary=2)
    add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
    # Nothing we ship may need a compiler runtime DLL beside it.
    add_link_options(-static)
endif()

option(DRAVIX_FUZZ "Instrument everything for libFuzzer" OFF)
if(DRAVIX_FUZZ)
    # Warnings are left to GCC: Clang has some even for the standard library.
    add_compile_options(-fsanitize=fuzzer-no-link -O2 -w)
    # Tracing comparisons takes most of the time in loops over pixels; fuzz/CMakeLists.txt has it for the readers.
    add_compile_options(-fno-sanitize-coverage=trace-cmp)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()
