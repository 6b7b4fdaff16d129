# The window tests: Qt Test for the user's actions, xcb to close another process's window as a
# window manager would, and the helper program whose exit codes the tests read.
find_package(Qt6 REQUIRED COMPONENTS Test)
find_library(KES_XCB_LIBRARY xcb REQUIRED)
set_target_properties(kes_gui_tests PROPERTIES AUTOMOC ON)
target_link_libraries(kes_gui_tests PRIVATE Qt6::Test ${KES_XCB_LIBRARY})

add_executable(kes_gui_helper ${CMAKE_CURRENT_LIST_DIR}/helper/gui_helper.cpp)
target_link_libraries(kes_gui_helper PRIVATE kes_logic kes_qt Qt6::Test)
if(TARGET kes_skin_data)
  target_link_libraries(kes_gui_helper PRIVATE kes_skin_data)
endif()
if(NOT KESTROVA_SANITIZE)
  # The program's allocation hooks, so that running out of memory can be tried.
  target_sources(kes_gui_helper PRIVATE ${CMAKE_SOURCE_DIR}/program/memory.cpp)
  target_compile_definitions(kes_gui_helper PRIVATE KES_WITH_ALLOCATION_HOOKS)
  target_compile_definitions(kes_gui_tests PRIVATE KES_WITH_ALLOCATION_HOOKS)
endif()

add_dependencies(kes_gui_tests kes_gui_helper kestrova)
target_compile_definitions(kes_gui_tests PRIVATE
  KES_GUI_HELPER="$<TARGET_FILE:kes_gui_helper>"
  KES_PROGRAM="$<TARGET_FILE:kestrova>")
