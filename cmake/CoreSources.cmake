# cmake/CoreSources.cmake
#
# The library's sources, named once: the core (every module but the JNI entry point), the entry
# point itself, and the Linux natives' C-library floor. The library, the unit tests, the fuzz targets
# and the benchmark all build from these lists. A new source file is added here and nowhere else.
# Paths are relative to the repository.
set(TESSALINE_CORE_SOURCES
    entry/Answer.cpp
    entry/DefaultInput.cpp
    entry/LanePlot.cpp
    entry/TessalineImp.cpp
    input/FileDate.cpp
    input/LineReader.cpp
    input/Parser.cpp
    input/PictureLook.cpp
    input/ReadNotes.cpp
    input/Table.cpp
    input/TextUtil.cpp
    analysis/BestSetting.cpp
    analysis/ColorScale.cpp
    analysis/Score.cpp
    graphics/BmpWriter.cpp
    graphics/Canvas.cpp
    graphics/Font.cpp
    graphics/Lines.cpp
    graphics/Text.cpp
    platform/PathText.cpp
    platform/Result.cpp)
# The platform layer, the last part of the core, apart: the library builds it with its table of system
# calls fixed, and the test programs that make those calls fail build it a second time with the table
# replaceable (TESSALINE_SYS_REPLACEABLE, platform/Platform.h). Everything else of the core is built
# once for both.
set(TESSALINE_PLATFORM_SOURCE platform/Platform.cpp)
set(TESSALINE_JNI_SOURCE entry/TessalineJni.cpp)
# Linked into the Linux natives only: what the compiler's runtime would ask of a newer C library.
set(TESSALINE_GLIBC_FLOOR_SOURCE platform/GlibcFloor.cpp)
