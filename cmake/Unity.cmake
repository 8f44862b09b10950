# Unity builds: each target compiles its sources in batches of VIMO_UNITY_BATCH files, one compiler
# run per batch, so the headers most files share (the standard library, spdlog, nlohmann/json,
# GoogleTest, SDL) are read and their templates compiled once per batch instead of once per file.
# That is most of the build's time on a small machine. VIMO_UNITY_BUILD=OFF builds file by file
# (what a compiler error inside one file reads best with).
option(VIMO_UNITY_BUILD "Compile each target's sources in batches" ON)
set(VIMO_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")

if(VIMO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VIMO_UNITY_BATCH})
  # In a batch every source is an included file, so gcc takes a class in it with a member of a type
  # from the file's anonymous namespace for one in a header; it is not, each source is in one batch.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Sources that give a file-local name (in an anonymous namespace or static) that another source of
# the same target gives too; they compile on their own. Paths from the top of the tree.
set(VIMO_UNITY_ON_THEIR_OWN
  engine/text/TextRasterizer.cpp
  game/crosspromo/CrossPromoSettings.cpp
  game/economy/InGameWatchButton.cpp
  game/scenes/BoardSceneBuilder.cpp
  libs/ads/AdManagerSettings.cpp
  libs/ads/MaxAdManager.cpp
  tests/app/SaveLockNoticeTest.cpp
  tests/engine/core/LifetimeTest.cpp
  tests/game/board/MoveCommitTest.cpp
)

# Marks the sources above in every target of DIR and below. Called once the whole tree is read
# (the property belongs to a source in the folder of the target that compiles it).
# Sources a fuzz target compiles into itself (vimo_fuzz) are left out of the batches as well.
function(vimo_unity_exclusions dir)
  get_property(fuzz_sources GLOBAL PROPERTY VIMO_FUZZ_SOURCES)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
      if(relative IN_LIST VIMO_UNITY_ON_THEIR_OWN OR path IN_LIST fuzz_sources)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    vimo_unity_exclusions(${child})
  endforeach()
endfunction()
