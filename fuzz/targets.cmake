# The libFuzzer targets; the whole build folder is compiled with
# -fsanitize=fuzzer-no-link,address,undefined (scripts/fuzz.sh), and only
# these executables link the fuzzer's main.
foreach(t script package cabinet pe)
  add_executable(${t}_fuzz ${SK_FUZZ_DIR}/${t}_fuzz.cpp)
  target_link_libraries(${t}_fuzz PRIVATE sk_cabwriter)
  target_include_directories(${t}_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(${t}_fuzz PRIVATE -fsanitize=fuzzer)
  set_target_properties(${t}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
