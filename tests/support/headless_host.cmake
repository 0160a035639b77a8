# The headless host: a platform in memory whose input is a script, for the
# tests and the fuzzers. Its users reach it as "support/headless_platform.h"
# through an include root that holds that header alone.
set(HEADLESS_HOST_ROOT ${CMAKE_BINARY_DIR}/support_roots/headless)
file(REMOVE_RECURSE ${HEADLESS_HOST_ROOT})
file(MAKE_DIRECTORY ${HEADLESS_HOST_ROOT}/support)
file(CREATE_LINK ${CMAKE_CURRENT_LIST_DIR}/headless_platform.h
     ${HEADLESS_HOST_ROOT}/support/headless_platform.h SYMBOLIC)
ostravander_check_includes(${CMAKE_CURRENT_LIST_DIR})
add_library(test_support_headless STATIC ${CMAKE_CURRENT_LIST_DIR}/headless_platform.cpp)
target_include_directories(test_support_headless PUBLIC ${HEADLESS_HOST_ROOT})
target_link_libraries(test_support_headless PUBLIC ostravander_platform)
