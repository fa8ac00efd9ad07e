# The fuzz build: every target carries libFuzzer's coverage instrumentation; only the fuzz
# targets link libFuzzer itself.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "LV_FUZZ needs clang (cmake --preset fuzz)")
endif()
if(NOT LV_SANITIZE)
  message(FATAL_ERROR "LV_FUZZ needs LV_SANITIZE")
endif()
add_compile_options(-fsanitize=fuzzer-no-link)
# RapidJSON's iterators compare in a way that C++20 clang flags in every file that uses them.
add_compile_options(-Wno-ambiguous-reversed-operator)
# The sanitizers' runtime is linked into the programs, which export it to the host module and
# the plug-in; those two link with --no-undefined, which this link item, placed after it,
# withdraws.
link_libraries(-Wl,-z,undefs)
