# The program's layers as libraries. A layer's headers are reached only
# through an include root of its own under the build tree, which holds links
# to its directories' headers and nothing else; a layer's users get the roots
# of the layers it names, so code sees exactly what lies below it.

set(OSTRAVANDER_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# Links each header of src/DIR into ROOT/DIR, and nothing else of it.
function(_ostravander_link_headers root dir)
  file(MAKE_DIRECTORY ${root}/${dir})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${dir}/${name} SYMBOLIC)
  endforeach()
endfunction()

# Every quoted include names its directory from an include root ("toolkit/
# window.h"): a path relative to the including file ("../shell/x.h", or a
# bare name found beside it) would reach past the roots, so it is refused.
# The project's own headers are included with quotes only: an angle-bracket
# include that names one of its directories, or climbs with "..", is refused
# too, so no form of include goes around the roots.
function(ostravander_check_includes)
  _ostravander_check_includes(OFF ${ARGN})
endfunction()

# The same for a program of its own above the layers (the end-to-end tests,
# the fuzzers), whose own headers lie beside its sources: a bare name is one
# of those, but a path that climbs out of its directory is refused.
function(ostravander_check_includes_beside)
  _ostravander_check_includes(ON ${ARGN})
endfunction()

function(_ostravander_check_includes bare_names_allowed)
  file(GLOB project_dirs LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src
       ${PROJECT_SOURCE_DIR}/src/*)
  list(APPEND project_dirs support)
  list(JOIN project_dirs "|" project_dir_pattern)
  set(offenders)
  foreach(dir IN LISTS ARGN)
    file(GLOB files ${dir}/*.h ${dir}/*.cpp)
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
      foreach(line IN LISTS includes)
        if(line MATCHES "^[^\"<]*\"([^\"]*)\"")
          set(path "${CMAKE_MATCH_1}")
          if(path MATCHES "(^|/)\\.\\.?/" OR (NOT path MATCHES "/" AND NOT bare_names_allowed))
            list(APPEND offenders "${file}: \"${path}\" (a quoted include names its directory from an include root)")
          endif()
        elseif(line MATCHES "^[^<]*<([^>]*)>")
          set(path "${CMAKE_MATCH_1}")
          if(path MATCHES "(^|/)\\.\\.?/" OR path MATCHES "^(${project_dir_pattern})/")
            list(APPEND offenders "${file}: <${path}> (the project's headers are included with quotes, from an include root)")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(offenders)
    list(JOIN offenders "\n  " listed)
    message(FATAL_ERROR "includes that go around the layers' include roots:\n  ${listed}")
  endif()
endfunction()

# A layer sees headers only through the include roots: an include directory
# in the source tree (src/, or a layer's own directory) would show it every
# layer's headers, above it too.
function(_ostravander_check_layer_include_dirs layer)
  get_target_property(dirs ostravander_${layer} INCLUDE_DIRECTORIES)
  get_target_property(interface_dirs ostravander_${layer} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir IN LISTS dirs interface_dirs)
    string(FIND "${dir}" "${PROJECT_SOURCE_DIR}/src" in_source)
    if(dir STREQUAL PROJECT_SOURCE_DIR OR in_source GREATER_EQUAL 0)
      message(FATAL_ERROR "layer ${layer} has the include directory ${dir}: a layer sees headers "
                          "only through the include roots of the layers below it")
    endif()
  endforeach()
endfunction()

# The layers below a layer: those it names, and theirs in turn. Two layers
# on the same level (the terminal and the system services) are not below
# each other, whichever was declared first.
function(ostravander_layers_below layer out)
  get_property(below GLOBAL PROPERTY OSTRAVANDER_LAYER_BELOW_${layer})
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# A layer may link only the layers below it, and sees no header but through
# the include roots: checked once everything is configured, so that a link or
# an include directory added anywhere later cannot run upward, sideways or in
# a circle.
function(_ostravander_check_layers)
  get_property(layers GLOBAL PROPERTY OSTRAVANDER_LAYERS)
  foreach(layer IN LISTS layers)
    _ostravander_check_layer_include_dirs(${layer})
    ostravander_layers_below(${layer} below)
    get_target_property(type ostravander_${layer} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ostravander_${layer} LINK_LIBRARIES)
    endif()
    get_target_property(interface_links ostravander_${layer} INTERFACE_LINK_LIBRARIES)
    foreach(linked IN LISTS links interface_links)
      if(linked MATCHES "^ostravander_(.+)$")
        list(FIND below ${CMAKE_MATCH_1} index)
        if(index LESS 0)
          message(FATAL_ERROR "layer ${layer} links ${CMAKE_MATCH_1}, which is not a layer below it")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _ostravander_check_layers)

# A layer's directory holds no directories: the compiler looks beside the
# including file first, so a quoted include would find their headers without
# any include root.
function(_ostravander_check_flat dir)
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child})
      message(FATAL_ERROR "a layer's directory holds no directories, as its headers would be "
                          "found beside the including file: ${child}")
    endif()
  endforeach()
endfunction()

# Every file of src/DIR is in the namespace ostravander::DIR (or one nested
# in it), and opens no other of the program's: a qualified name then says
# which directory holds it.
function(_ostravander_check_namespaces dir)
  file(GLOB files ${PROJECT_SOURCE_DIR}/src/${dir}/*.h ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  set(offenders)
  foreach(file IN LISTS files)
    file(STRINGS ${file} openings REGEX "^[ \t]*namespace[ \t]+ostravander")
    if(NOT openings)
      list(APPEND offenders "${file}: in no namespace")
    endif()
    foreach(opening IN LISTS openings)
      if(NOT opening MATCHES "^[ \t]*namespace[ \t]+ostravander::${dir}(::[A-Za-z_0-9]+)*[ \t]*{")
        string(STRIP "${opening}" opening)
        list(APPEND offenders "${file}: ${opening}")
      endif()
    endforeach()
  endforeach()
  if(offenders)
    list(JOIN offenders "\n  " listed)
    message(FATAL_ERROR "every file of src/${dir}/ is in namespace ostravander::${dir}:\n  ${listed}")
  endif()
endfunction()

# ostravander_layer(NAME DIRS dir... [BELOW layer...]): the library
# ostravander_NAME from the sources of the directories under src/.
function(ostravander_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "DIRS;BELOW")
  foreach(lower IN LISTS LAYER_BELOW)
    if(NOT TARGET ostravander_${lower})
      message(FATAL_ERROR "layer ${name} names ${lower}, which is not a layer below it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY OSTRAVANDER_LAYERS ${name})
  set(below ${LAYER_BELOW})
  foreach(lower IN LISTS LAYER_BELOW)
    ostravander_layers_below(${lower} lower_below)
    list(APPEND below ${lower_below})
  endforeach()
  list(REMOVE_DUPLICATES below)
  set_property(GLOBAL PROPERTY OSTRAVANDER_LAYER_BELOW_${name} ${below})
  set(root ${OSTRAVANDER_LAYER_ROOTS}/${name})
  file(REMOVE_RECURSE ${root})
  set(sources)
  foreach(dir IN LISTS LAYER_DIRS)
    _ostravander_check_flat(${PROJECT_SOURCE_DIR}/src/${dir})
    ostravander_check_includes(${PROJECT_SOURCE_DIR}/src/${dir})
    _ostravander_check_namespaces(${dir})
    _ostravander_link_headers(${root} ${dir})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  list(TRANSFORM LAYER_BELOW PREPEND ostravander_)
  if(sources)
    add_library(ostravander_${name} STATIC ${sources})
    target_include_directories(ostravander_${name} PUBLIC ${root})
    target_link_libraries(ostravander_${name} PUBLIC ${LAYER_BELOW})
  else()
    add_library(ostravander_${name} INTERFACE)
    target_include_directories(ostravander_${name} INTERFACE ${root})
    target_link_libraries(ostravander_${name} INTERFACE ${LAYER_BELOW})
  endif()
endfunction()

# ostravander_uses_layers(TARGET layer...): a target above the layers (the
# program, a group of tests) that sees and links the layers named.
function(ostravander_uses_layers target)
  foreach(lower IN LISTS ARGN)
    if(NOT TARGET ostravander_${lower})
      message(FATAL_ERROR "${target} names ${lower}, which is not a layer")
    endif()
    target_link_libraries(${target} PRIVATE ostravander_${lower})
  endforeach()
endfunction()
