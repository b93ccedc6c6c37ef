# Helpers shared by every folder's CMakeLists.

# scriptel_test(NAME LABEL label SOURCES ... [LIBS ...] [ENV ...])
# A GoogleTest executable whose cases are registered with CTest under the label.
function(scriptel_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  scriptel_gui_beside(${name})
  set(props LABELS ${T_LABEL})
  if(T_ENV)
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
endfunction()

# scriptel_gui_beside(TARGET): the GUI module is looked for in the folder of the program or
# library that loads it, so a target that may open a window gets a link to the built module.
function(scriptel_gui_beside target)
  if(NOT TARGET scriptel_gui)
    return()
  endif()
  add_dependencies(${target} scriptel_gui)
  get_target_property(target_dir ${target} BINARY_DIR)
  get_target_property(module_dir scriptel_gui BINARY_DIR)
  if(target_dir STREQUAL module_dir)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:scriptel_gui>
            $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_NAME:scriptel_gui>
    VERBATIM)
endfunction()

# scriptel_fuzzer(NAME SOURCES ... [LIBS ...] [SEEDS dir ...])
# A libFuzzer executable in build/fuzz/fuzzers, part of the `fuzzers` target. Its seeds are
# the folder's corpus/NAME (when present) and the SEEDS folders, listed in NAME.seeds there
# for tools/fuzz.
function(scriptel_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  set(seeds ${F_SEEDS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    list(PREPEND seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
  list(JOIN seeds "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers/${name}.seeds "${lines}\n")
  add_dependencies(fuzzers ${name})
endfunction()
