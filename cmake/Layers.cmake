# The program's layers as libraries. A layer's headers are reached only
# through an include root of its own under the build tree, which holds links
# to its directories' headers and nothing else; a layer's users get the roots
# of the layers it names, so code sees exactly what lies below it.

set(OSTRAVANDER_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# Links each header of src/DIR into ROOT/DIR, so that nested directories
# (platform/terminal below platform) stay out of reach.
function(_ostravander_link_headers root dir)
  file(MAKE_DIRECTORY ${root}/${dir})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${dir}/${name} SYMBOLIC)
  endforeach()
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
  set(root ${OSTRAVANDER_LAYER_ROOTS}/${name})
  file(REMOVE_RECURSE ${root})
  set(sources)
  foreach(dir IN LISTS LAYER_DIRS)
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
