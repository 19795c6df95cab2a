# Unity build of the libraries and the test programs: their sources are joined a few at a
# time into one translation unit, so the Qt, standard and GoogleTest headers and the
# templates they instantiate are compiled once per group instead of once per source (for
# most of our sources they are the larger part of the compile).
#
# Joined sources share what each keeps to itself (anonymous namespaces, static functions,
# macros, using-directives). Sources join only those with the same using-directives at
# file scope; the ctest entry UnityBuildNames (tools/unity_check.cpp) reads the groups
# CMake wrote and names any file-local name or macro that two joined sources share.
#
# A source listed in TAVRIX_UNITY_ALONE (a stand-in that takes the name of a real class,
# say) is compiled on its own.
#
# -DTAVRIX_UNITY=OFF builds every source on its own (it shows an #include a source lacks
# but a source before it in its group brings).
option(TAVRIX_UNITY "Join the sources of each library and test program a few to a translation unit" ON)
set(TAVRIX_UNITY_SIZE 6 CACHE STRING "Most sources joined in one translation unit")

function(tavrix_unity_groups target)
  if(NOT TAVRIX_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  foreach(source IN LISTS sources)
    # Generated sources (the packed stylesheets) are compiled on their own.
    get_source_file_property(generated "${source}" GENERATED)
    if(NOT source MATCHES "\\.cpp$" OR source IN_LIST TAVRIX_UNITY_ALONE OR generated)
      continue()
    endif()
    file(STRINGS "${source}" usings REGEX "^using namespace ")
    string(MAKE_C_IDENTIFIER "u${usings}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR group "${count_${key}} / ${TAVRIX_UNITY_SIZE}")
    math(EXPR count_${key} "${count_${key}} + 1")
    string(MD5 tag "${key}")
    string(SUBSTRING "${tag}" 0 8 tag)
    set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "${target}_${tag}_${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes a joined source for a header and warns of every test class whose fixture
  # sits in the source's anonymous namespace.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
