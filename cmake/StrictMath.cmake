# vexo2_strict_math(TARGET): compile TARGET's floating point exactly as
# written. Options come after CMAKE_CXX_FLAGS on the command line, so a
# user's -ffast-math, -ffp-contract=fast or -O3 -march=native cannot win.
set(VEXO2_STRICT_MATH_FLAGS
  -fno-fast-math -fno-unsafe-math-optimizations -fno-associative-math -fno-reciprocal-math
  -fno-finite-math-only -fsigned-zeros -ffp-contract=off -fno-math-errno)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND VEXO2_STRICT_MATH_FLAGS -fno-vectorize -fno-slp-vectorize)
else()
  list(APPEND VEXO2_STRICT_MATH_FLAGS -fno-tree-vectorize -fno-tree-slp-vectorize -fno-tree-loop-vectorize)
endif()

function(vexo2_strict_math target)
  target_compile_options(${target} PRIVATE ${VEXO2_STRICT_MATH_FLAGS})
endfunction()
