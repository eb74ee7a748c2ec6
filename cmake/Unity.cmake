# Unity builds: most of a file's compile time goes into parsing the Qt, QCoro
# and JSON headers, so several sources are compiled as one unit and parse
# them once. Files are grouped by folder (the first two levels below the
# target's folder) and cut into chunks of VELMORA_UNITY_CHUNK, so adding a
# file changes only its own folder's units and a compiler cache keeps the
# rest. CMAKE_UNITY_BUILD switches the whole scheme on or off.
set(VELMORA_UNITY_CHUNK 12 CACHE STRING "Sources compiled together in one unity unit")

function(velmora_unity_groups target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  get_target_property(base ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(counts "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${base} OUTPUT_VARIABLE abs)
    cmake_path(RELATIVE_PATH abs BASE_DIRECTORY ${base} OUTPUT_VARIABLE rel)
    string(REGEX MATCH "^[^/]+/[^/]+/" folder "${rel}")
    if(NOT folder)
      string(REGEX MATCH "^[^/]+/" folder "${rel}")
    endif()
    string(MAKE_C_IDENTIFIER "g_${folder}" key)
    if(NOT DEFINED n_${key})
      set(n_${key} 0)
    endif()
    math(EXPR chunk "${n_${key}} / ${VELMORA_UNITY_CHUNK}")
    math(EXPR n_${key} "${n_${key}} + 1")
    set_source_files_properties(${src} TARGET_DIRECTORY ${target}
      PROPERTIES UNITY_GROUP "${key}_${chunk}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
