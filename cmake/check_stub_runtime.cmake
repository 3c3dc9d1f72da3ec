# Fails the stub's link (and removes the program) when it took one of
# libstdc++'s template instance objects (string-inst.o and the like). Those
# are built by GCC, and on i686 clang and GCC pass an empty argument (an
# iterator tag) differently, so the two copies of a template that the linker
# merges would call each other wrongly. Run after the link with:
#   MAP  the linker map
#   EXE  the program
file(STRINGS "${MAP}" hits REGEX "[ /(][A-Za-z0-9_+]+-inst\\.o[:)]")
if(hits)
  set(objects "")
  foreach(line IN LISTS hits)
    string(REGEX MATCH "[A-Za-z0-9_+]+-inst\\.o" object "${line}")
    list(APPEND objects ${object})
  endforeach()
  list(REMOVE_DUPLICATES objects)
  file(REMOVE "${EXE}")
  message(FATAL_ERROR "The stub links GCC-built template instances of libstdc++: ${objects}. "
    "Instantiate the templates they hold in src/app/lean_runtime.cpp, as std::string is.")
endif()
