# Adds every direct subfolder of DIR that has a CMakeLists.txt, in name order.
function(vimo_add_subdirectories dir)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# vimo_test(NAME SOURCES... LIBS ...): one GoogleTest executable registered with CTest.
# SERIAL runs its tests one at a time with nothing else beside them: for tests of the real binary,
# whose ads and sound run on wall-clock time and so see a loaded machine.
# COST n (seconds, roughly) starts its tests before those without one, since ctest starts the
# costliest first: for executables with tests that take many seconds, which would otherwise start
# late and finish alone at the end of a parallel run.
function(vimo_test name)
  cmake_parse_arguments(T "SERIAL" "COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  set(cost 0)
  if(T_COST)
    set(cost ${T_COST})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;VIMO_ASSETS=${CMAKE_SOURCE_DIR}/assets"
    RUN_SERIAL ${serial} COST ${cost})
endfunction()

# vimo_bench(NAME SOURCES... LIBS ...): one Google Benchmark executable.
function(vimo_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# vimo_fuzz(NAME SOURCES... LIBS ... [CORPUS DIR]): a libFuzzer target, built only with
# VIMO_BUILD_FUZZ. Undefined behaviour (with a float cast to an integer it cannot hold) stops the run (and so leaves a crash artifact) like any other
# finding. The seed inputs are CORPUS, by default the folder corpus/ next to the CMakeLists.txt that
# declares the target (tests/fuzz/<area>/corpus/). Every target is listed with its corpus in
# <build>/fuzz-targets.txt and belongs to the target vimo_fuzz_all; scripts/run-fuzz.sh builds and
# runs what that list names, so a new target needs nothing beyond its vimo_fuzz() call.
function(vimo_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT VIMO_BUILD_FUZZ)
    return()
  endif()
  if(NOT F_CORPUS)
    set(F_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  endif()
  # float-cast-overflow is not part of clang's "undefined" group: a huge number cast to an integer
  # would otherwise pass unnoticed.
  set(sanitizers -fsanitize=fuzzer,address,undefined,float-cast-overflow
                 -fno-sanitize-recover=undefined,float-cast-overflow)
  add_executable(${name} ${F_SOURCES})
  # A library source compiled into the target must stay an object of its own in its library too
  # (cmake/Unity.cmake): in a batch it would come with its neighbours' symbols, and the link would
  # find it defined twice.
  foreach(source ${F_SOURCES})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
    set_property(GLOBAL APPEND PROPERTY VIMO_FUZZ_SOURCES ${path})
  endforeach()
  target_compile_options(${name} PRIVATE ${sanitizers})
  target_link_options(${name} PRIVATE ${sanitizers})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(NOT TARGET vimo_fuzz_all)
    add_custom_target(vimo_fuzz_all)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vimo_write_fuzz_list)
  endif()
  add_dependencies(vimo_fuzz_all ${name})
  set_property(GLOBAL APPEND_STRING PROPERTY VIMO_FUZZ_LIST "${name}\t$<TARGET_FILE:${name}>\t${F_CORPUS}\n")
endfunction()

# Called once the whole tree is configured: one line per fuzz target, "name<TAB>binary<TAB>corpus".
function(vimo_write_fuzz_list)
  get_property(list GLOBAL PROPERTY VIMO_FUZZ_LIST)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${list}")
endfunction()
