# The headless host: a platform in memory whose input is a script and whose
# waits run the program's event loop on a time of its own, for the tests and
# the fuzzers. Its users reach it as "support/headless_platform.h" through an
# include root that holds that header alone, with the names of keys and
# events (support/event_names.h) that its script failures show.
set(HEADLESS_HOST_ROOT ${CMAKE_BINARY_DIR}/support_roots/headless)
file(REMOVE_RECURSE ${HEADLESS_HOST_ROOT})
file(MAKE_DIRECTORY ${HEADLESS_HOST_ROOT}/support)
foreach(header IN ITEMS headless_platform.h event_names.h)
  file(CREATE_LINK ${CMAKE_CURRENT_LIST_DIR}/${header} ${HEADLESS_HOST_ROOT}/support/${header}
       SYMBOLIC)
endforeach()
ostravander_check_includes(${CMAKE_CURRENT_LIST_DIR})
add_library(test_support_headless STATIC ${CMAKE_CURRENT_LIST_DIR}/headless_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_names.cpp)
target_include_directories(test_support_headless PUBLIC ${HEADLESS_HOST_ROOT})
target_link_libraries(test_support_headless PUBLIC ostravander_platform ostravander_loop)
