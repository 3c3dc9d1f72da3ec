# The uninstaller, Uninstall.exe: built in the stub's sub-build with the same
# compilers, as small and static as the stub and with the same manifest, and
# copied beside setup.exe.
if(SK_STUB_ONLY)
  add_executable(uninstaller WIN32
    ${CMAKE_CURRENT_LIST_DIR}/uninstall_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lean_runtime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lean_unwind.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uninstall.rc)
  target_link_libraries(uninstaller PRIVATE sk_uninstall sk_platform_win32)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/uninstall.rc PROPERTIES
    OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/setup.manifest)
  target_link_options(uninstaller PRIVATE -static -s -Wl,--gc-sections ${SK_STUB_CODEGEN_LINK_OPTIONS})
  set_target_properties(uninstaller PROPERTIES OUTPUT_NAME Uninstall RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  ExternalProject_Add_Step(setup_stub uninstaller
    COMMENT "Building Uninstall.exe"
    COMMAND ${SK_SUB_BUILD} uninstaller
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/Uninstall.exe ${CMAKE_BINARY_DIR}/Uninstall.exe
    DEPENDEES build DEPENDERS install
    ALWAYS ON)
endif()
