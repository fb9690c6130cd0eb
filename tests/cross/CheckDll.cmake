# tests/cross/CheckDll.cmake
#
# Reads the export and import tables of TessalineInterface.dll with objdump -p. Passes when the DLL
# exports exactly the names EXPORTS lists (the entry points, and on 32-bit Windows also their
# standard-call names), each entry point at an address of its own shared only with its decorated name,
# and imports from KERNEL32.dll and msvcrt.dll only; prints both lists either way.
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
tessaline_check_exports(faults "${exports}" "${EXPORTS}")
if(faults STREQUAL "")
  # A name and its standard-call decoration (the name, "@" and a byte count) are one function;
  # different names are different functions.
  set(plain_names "")
  set(plain_addresses "")
  foreach(name IN LISTS exports)
    string(REGEX REPLACE "@[0-9]+$" "" plain "${name}")
    string(MAKE_C_IDENTIFIER "${name}" key)
    string(MAKE_C_IDENTIFIER "${plain}" plain_key)
    if(address_of_${key} STREQUAL "")
      string(APPEND faults "\n${name} has no address")
    elseif(DEFINED first_address_${plain_key})
      if(NOT first_address_${plain_key} STREQUAL address_of_${key})
        string(APPEND faults "\n${name} is not at the address of ${plain}")
      endif()
    else()
      set(first_address_${plain_key} "${address_of_${key}}")
      list(APPEND plain_names "${plain}")
      list(APPEND plain_addresses "${address_of_${key}}")
    endif()
  endforeach()
  list(LENGTH plain_names name_count)
  list(REMOVE_DUPLICATES plain_addresses)
  list(LENGTH plain_addresses address_count)
  if(NOT name_count EQUAL address_count)
    string(APPEND faults "\ntwo entry points share one address")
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
