# tests/cross/CheckDll.cmake
#
# Reads the export and import tables of TessalineInterface.dll with objdump -p. Passes when the DLL
# exports exactly the names EXPORTS lists (Java_Tessaline_domain, and on 32-bit Windows also
# Java_Tessaline_domain@36), all at one address, and imports from KERNEL32.dll and msvcrt.dll only;
# prints both lists either way.
#
#   cmake -DOBJDUMP=<the toolchain's objdump> -DDLL=<TessalineInterface.dll>
#         -DEXPORTS=<name,name...> -P CheckDll.cmake

include(${CMAKE_CURRENT_LIST_DIR}/Objdump.cmake)
tessaline_objdump_lines(lines ${OBJDUMP} -p ${DLL})

# Export Address Table rows ("[   0] +base[   1] 14b0 Export RVA") give each index its address; the
# name table rows ("[   0] Java_Tessaline_domain") give each name its index.
set(section "")
set(exports "")
set(imports "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Export Address Table --")
    set(section addresses)
  elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(section names)
  elseif(line MATCHES "^[^\t ]")
    set(section "")
  endif()
  if(section STREQUAL "addresses" AND line MATCHES "^\t\\[ *([0-9]+)\\] \\+base\\[ *[0-9]+\\] +([0-9a-f]+) ")
    set(address_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  elseif(section STREQUAL "names" AND line MATCHES "^\t\\[ *([0-9]+)\\] (.+)$")
    list(APPEND exports "${CMAKE_MATCH_2}")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_2}" key)
    set(address_of_${key} "${address_${CMAKE_MATCH_1}}")
  endif()
  if(line MATCHES "^\tDLL Name: (.+)$")
    list(APPEND imports "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(export_list "")
foreach(name IN LISTS exports)
  string(MAKE_C_IDENTIFIER "${name}" key)
  string(APPEND export_list "\n  ${name} at ${address_of_${key}}")
endforeach()
string(REPLACE ";" ", " import_list "${imports}")
message(STATUS "exports:${export_list}\nimports: ${import_list}")

set(faults "")
string(REPLACE "," ";" expected "${EXPORTS}")
list(SORT exports)
list(SORT expected)
if(NOT exports STREQUAL expected)
  string(REPLACE ";" ", " expected_list "${expected}")
  string(APPEND faults "\nexports other than ${expected_list}")
else()
  set(addresses "")
  foreach(name IN LISTS exports)
    string(MAKE_C_IDENTIFIER "${name}" key)
    list(APPEND addresses "${address_of_${key}}")
  endforeach()
  list(REMOVE_DUPLICATES addresses)
  list(LENGTH addresses count)
  if(NOT count EQUAL 1 OR addresses STREQUAL "")
    string(APPEND faults "\nthe export names are at different addresses")
  endif()
endif()
foreach(dll IN LISTS imports)
  string(TOLOWER "${dll}" lower)
  if(NOT lower STREQUAL "kernel32.dll" AND NOT lower STREQUAL "msvcrt.dll")
    string(APPEND faults "\nimports from ${dll}: it would have to be shipped beside the DLL")
  endif()
endforeach()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${DLL}:${faults}")
endif()
