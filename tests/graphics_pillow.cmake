# Written pictures read back by an independent BMP reader: Pillow, on the system's Python.
add_executable(graphics_bmp_pattern ${CMAKE_CURRENT_SOURCE_DIR}/tools/graphics_bmp_pattern.cpp)
target_link_libraries(graphics_bmp_pattern PRIVATE tessaline_core)
add_test(NAME GraphicsPillow.ReadsWrittenPictures
         COMMAND ${TESSALINE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_bmp_pillow.py
                 $<TARGET_FILE:graphics_bmp_pattern> ${TESSALINE_TEST_SCRATCH}/graphics/pillow)
