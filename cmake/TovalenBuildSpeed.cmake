# Build time on small CI machines: ccache when it is installed, one set of
# precompiled headers shared by every target, and unity batches.

# ccache is optional: a machine without it builds the same, only without a cache.
# An explicit CMAKE_CXX_COMPILER_LAUNCHER other than ccache is left alone.
find_program(TOVALEN_CCACHE ccache)
if(TOVALEN_CCACHE AND (NOT CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$"))
  # Without these two relaxations ccache refuses every compile that uses a
  # precompiled header. The header set is compiled from fixed sources, and no
  # source reads __DATE__ or __TIME__. GCC's precompiled header differs from one
  # compile to the next, so the compiles that use it hit the cache only when the
  # header itself came from the cache, as it does while the header set is unchanged.
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${TOVALEN_CCACHE})
endif()

# Unity build: the sources of a target are compiled in batches of a few files, so
# each batch parses the headers once. Files that share a batch share one anonymous
# namespace: file-local helpers need names of their own, also different from the
# functions that headers declare, since a helper that fits a call better than the
# declared function silently takes the call over in the files after it. Rename a
# clashing helper or move it into a shared header. Should a file truly have to be
# compiled alone, keep it out of its batch in the CMakeLists.txt that adds its
# target, with the reason, for example:
#   # Defines the same file-local macros as its neighbours on purpose.
#   set_source_files_properties(Example.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# New files join the batches by themselves; a batch holds at most eight files.
option(TOVALEN_UNITY_BUILD "Compile the sources of each target in unity batches" ON)
set(CMAKE_UNITY_BUILD ${TOVALEN_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
if(TOVALEN_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC takes every file of a batch but the first for a header and then warns about
  # test fixtures in anonymous namespaces, which are right in a source file.
  add_compile_options(-Wno-subobject-linkage)
endif()

option(TOVALEN_PRECOMPILED_HEADERS "Share one set of precompiled headers between all targets" ON)

# Builds the shared header set; call after the Qt packages are found.
function(tovalen_add_precompiled_headers)
  if(NOT TOVALEN_PRECOMPILED_HEADERS)
    return()
  endif()
  add_library(TovalenPrecompiledHeaders OBJECT ${PROJECT_SOURCE_DIR}/cmake/TovalenPrecompiledHeaders.cpp)
  set_target_properties(TovalenPrecompiledHeaders PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_link_libraries(TovalenPrecompiledHeaders PRIVATE Qt6::Core Qt6::Gui)
  target_precompile_headers(TovalenPrecompiledHeaders PRIVATE
    ${PROJECT_SOURCE_DIR}/cmake/TovalenPrecompiledHeaders.h)
endfunction()

# Lets every C++ target below `folder` reuse the shared header set, so that it is
# compiled once per build flavour; targets added later are covered without an edit.
function(tovalen_share_precompiled_headers folder)
  if(NOT TARGET TovalenPrecompiledHeaders)
    return()
  endif()
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target STREQUAL "TovalenPrecompiledHeaders" OR type STREQUAL "INTERFACE_LIBRARY"
       OR type STREQUAL "UTILITY")
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM TovalenPrecompiledHeaders)
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS folders)
    tovalen_share_precompiled_headers(${subfolder})
  endforeach()
endfunction()
