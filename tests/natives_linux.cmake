# tests/natives_linux.cmake
#
# The dynamic tables of both Linux natives, this build's x86-64 shared object and the aarch64 one:
# each exports the entry point alone, needs nothing beyond the C library, and asks for no GLIBC_
# version above the floor, so that it loads on every Linux system that has at least that version
# (tests/cross/CheckElf.cmake reads them with the processor's objdump -T and -p).
if(NOT TESSALINE_ALL_NATIVES)
  return()
endif()

string(REPLACE ";" "," entry_points "${TESSALINE_ENTRY_POINTS}")

# The oldest C library the natives must load on: RHEL 8, Debian 10 and Ubuntu 20.04 have it or newer.
set(TESSALINE_GLIBC_FLOOR 2.28)

# For each Linux platform of the natives (cmake/Natives.cmake): the objdump that reads its native, the
# libraries it may need (the C library, its mathematics part and the loader) and the fixture that
# builds it, if any.
set(objdump_linux-x86-64 objdump)
set(needed_linux-x86-64 "libc.so.6,libm.so.6,ld-linux-x86-64.so.2")
set(fixture_linux-x86-64 "")
set(objdump_linux-aarch64 aarch64-linux-gnu-objdump)
set(needed_linux-aarch64 "libc.so.6,libm.so.6,ld-linux-aarch64.so.1")
set(fixture_linux-aarch64 aarch64_native)

tessaline_native_family(linux- objdump_ platforms)
foreach(platform IN LISTS platforms)
  find_program(TESSALINE_OBJDUMP_${platform} ${objdump_${platform}} REQUIRED)
  if(platform STREQUAL TESSALINE_OWN_PLATFORM)
    set(library $<TARGET_FILE:TessalineInterface>)
  else()
    tessaline_native_folder(${platform} folder)
    tessaline_native_name(${platform} name)
    set(library "${folder}/${name}")
  endif()
  add_test(NAME natives_elf_${platform}
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${TESSALINE_OBJDUMP_${platform}} -DLIBRARY=${library}
                   -DNEEDED=${needed_${platform}} -DFLOOR=${TESSALINE_GLIBC_FLOOR}
                   "-DEXPORTS=${entry_points}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/cross/CheckElf.cmake)
  set_tests_properties(natives_elf_${platform} PROPERTIES TIMEOUT 60
                       FIXTURES_REQUIRED "${fixture_${platform}}")
endforeach()
