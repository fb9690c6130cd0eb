# tests/cross/CheckElf.cmake
#
# Reads a Linux native's dynamic symbol table (objdump -T) and its needed libraries (objdump -p).
# Passes when it exports the names EXPORTS lists and nothing else, needs no library but those NEEDED
# lists, and asks for no GLIBC_ version above FLOOR: the version a system's C library must have for
# the native to load there at all. Prints the exports, the needed libraries and the highest version
# with the symbols that ask for it, either way.
#
#   cmake -DOBJDUMP=<objdump for the native's processor> -DLIBRARY=<libTessalineInterface.so>
#         -DNEEDED=<library,library...> -DFLOOR=<version> -DEXPORTS=<name,name...> -P CheckElf.cmake

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/Objdump.cmake)
tessaline_objdump_lines(rows ${OBJDUMP} -T ${LIBRARY})
tessaline_objdump_lines(header_rows ${OBJDUMP} -p ${LIBRARY})

# The symbols the linker itself defines in every shared object.
set(linker_symbols _init _fini _edata _end __bss_start)

# Symbol rows: "<address> <flags> <section>\t<size> <version> <name>"; undefined ones lie in *UND*,
# and those whose flags begin with "l" are local (the sections' own symbols): neither is an export.
set(exports "")
set(highest "")
set(highest_symbols "")
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^[0-9a-f]+ ")
    continue()
  endif()
  string(REGEX REPLACE ".* " "" name "${row}")
  if(NOT row MATCHES "\\*UND\\*" AND NOT row MATCHES "\\*ABS\\*" AND NOT row MATCHES "^[0-9a-f]+ l")
    if(NOT name IN_LIST linker_symbols)
      list(APPEND exports "${name}")
    endif()
  endif()
  if(row MATCHES "GLIBC_([0-9]+(\\.[0-9]+)*)")
    set(version "${CMAKE_MATCH_1}")
    if(highest STREQUAL "" OR version VERSION_GREATER highest)
      set(highest "${version}")
      set(highest_symbols "${name}")
    elseif(version VERSION_EQUAL highest)
      list(APPEND highest_symbols "${name}")
    endif()
  endif()
endforeach()

set(needed "")
foreach(row IN LISTS header_rows)
  if(row MATCHES "^ +NEEDED +([^ ]+)$")
    list(APPEND needed "${CMAKE_MATCH_1}")
  endif()
endforeach()

string(REPLACE ";" ", " export_list "${exports}")
string(REPLACE ";" ", " needed_list "${needed}")
string(REPLACE ";" ", " highest_list "${highest_symbols}")
message(STATUS "exports: ${export_list}\nneeded: ${needed_list}\n"
               "highest C library version: GLIBC_${highest} (${highest_list})")

set(faults "")
tessaline_check_exports(faults "${exports}" "${EXPORTS}")
string(REPLACE "," ";" allowed "${NEEDED}")
foreach(library IN LISTS needed)
  if(NOT library IN_LIST allowed)
    string(APPEND faults "\nneeds ${library}: it would have to be shipped beside the native")
  endif()
endforeach()
if(highest STREQUAL "")
  string(APPEND faults "\nno GLIBC_ version at all: not a native linked against the C library")
elseif(highest VERSION_GREATER FLOOR)
  string(APPEND faults "\nasks for GLIBC_${highest} (${highest_list}): it does not load where the "
                       "C library is older, and GLIBC_${FLOOR} is the oldest it must load on")
endif()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${LIBRARY}:${faults}")
endif()
