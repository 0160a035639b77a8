# How two screens differ, shown one way for the unit tests, the fuzzers and
# the end-to-end tests. Its users reach it as "support/screen_diff.h"
# through an include root that holds that header alone.
set(SCREEN_DIFF_ROOT ${CMAKE_BINARY_DIR}/support_roots/screen_diff)
file(REMOVE_RECURSE ${SCREEN_DIFF_ROOT})
file(MAKE_DIRECTORY ${SCREEN_DIFF_ROOT}/support)
file(CREATE_LINK ${CMAKE_CURRENT_LIST_DIR}/screen_diff.h ${SCREEN_DIFF_ROOT}/support/screen_diff.h
     SYMBOLIC)
add_library(test_support_screen_diff STATIC ${CMAKE_CURRENT_LIST_DIR}/screen_diff.cpp)
target_include_directories(test_support_screen_diff PUBLIC ${SCREEN_DIFF_ROOT})
target_link_libraries(test_support_screen_diff PUBLIC ostravander_platform
                      PRIVATE ostravander_terminal)
