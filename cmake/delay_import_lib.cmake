# Makes a delay-load import library of a DLL from MinGW's ordinary import
# library: the same functions, but the DLL is loaded on the first call to one
# of them instead of by the loader before the program starts. Run with:
#   NM       nm (GNU or LLVM)
#   DLLTOOL  dlltool of the target: GNU's makes the delay-load library
#            itself; LLVM's (for lld) an ordinary one of short import entries,
#            which lld delay-loads when told --delayload
#   IMPLIB   the ordinary import library (libuser32.a)
#   DLL      the DLL's name (user32.dll)
#   DEF      the .def file to write on the way
#   OUT      the library to make
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${NM} ${IMPLIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${IMPLIB}")
endif()
# A function has its thunk (T _Name@n) beside its import slot (I __imp__Name@n);
# a variable has the slot only, and a variable cannot wait for its DLL.
string(REGEX MATCHALL "[\r\n][0-9a-fA-F]* *T _[^\r\n]+" code "\n${symbols}")
string(REGEX MATCHALL "[\r\n][0-9a-fA-F]* *I __imp__[^\r\n]+" slots "\n${symbols}")
set(functions "")
foreach(line IN LISTS code)
  string(REGEX REPLACE ".* T _" "" name "${line}")
  list(APPEND functions "${name}")
endforeach()
set(exports "")
foreach(line IN LISTS slots)
  string(REGEX REPLACE ".* I __imp__" "" name "${line}")
  if(name IN_LIST functions)
    list(APPEND exports "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES exports)
list(LENGTH exports count)
if(count EQUAL 0)
  message(FATAL_ERROR "No functions found in ${IMPLIB}")
endif()
list(SORT exports)
string(REPLACE ";" "\n" lines "${exports}")
file(WRITE "${DEF}" "LIBRARY ${DLL}\nEXPORTS\n${lines}\n")
# -k: the names are imported without their @n, as in the ordinary library.
file(REMOVE "${OUT}")
get_filename_component(tool "${DLLTOOL}" NAME)
if(tool MATCHES "llvm-dlltool")
  set(make -m i386 -l)
else()
  set(make -y)
endif()
execute_process(COMMAND ${DLLTOOL} -d ${DEF} -D ${DLL} -k ${make} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT}")
  message(FATAL_ERROR "${DLLTOOL} could not make ${OUT}")
endif()
