# The fuzz targets (fuzz/): built with clang's libFuzzer in a build of their own inside this one
# (build/fuzz), and each run for a few seconds by the tests. On by default in the sanitizer
# build, the one the tests run in; without clang++ they are left out.
option(KORVANT_FUZZ "Build the fuzz targets with clang and run each briefly in the tests" ${KORVANT_SANITIZE})
set(KORVANT_FUZZ_SECONDS 3 CACHE STRING "How long the tests run each fuzz target")
find_program(KORVANT_CLANGXX NAMES clang++ clang++-14)

if(KORVANT_FUZZ AND NOT KORVANT_CLANGXX)
  message(STATUS "clang++ not found: the fuzz targets are not built")
elseif(KORVANT_FUZZ)
  include(ExternalProject)
  set(KORVANT_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
  ExternalProject_Add(korvant_fuzz
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/fuzz
    BINARY_DIR ${KORVANT_FUZZ_DIR}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${KORVANT_CLANGXX}
               -DKORVANT_SOURCE_DIR=${PROJECT_SOURCE_DIR}
               -DKORVANT_FONT_GEN_DIR=${KORVANT_FONT_GEN_DIR}
               -DKORVANT_DATA_DIR=${KORVANT_DATA_DIR}
               -DKORVANT_DEMO_DIR=${KORVANT_DEMO_DIR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    DEPENDS korvant_font_file korvant_data korvant_demo)

  if(KORVANT_TESTS)
    include(${PROJECT_SOURCE_DIR}/fuzz/targets.cmake)
    foreach(entry ${KORVANT_FUZZ_TARGETS})
      string(REGEX REPLACE "\\|.*" "" name "${entry}")
      # A fixed seed and time keep the run short; the found inputs stay in corpus/ for the next.
      add_test(NAME fuzz_${name}
        COMMAND ${KORVANT_FUZZ_DIR}/fuzz_${name} -max_total_time=${KORVANT_FUZZ_SECONDS} -seed=1
                -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix=${KORVANT_FUZZ_DIR}/crash-${name}-
                ${KORVANT_FUZZ_DIR}/corpus/${name} ${KORVANT_FUZZ_DIR}/seeds/${name})
      set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
    endforeach()
  endif()
endif()
