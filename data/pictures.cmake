# Drive pictures: drawn at build time from pictures/drives.json into ZQI/J.
add_executable(zq_picture_tool ${PROJECT_SOURCE_DIR}/tools/picture-tool/main.cpp)
target_link_libraries(zq_picture_tool PRIVATE Qt6::Gui)
set_target_properties(zq_picture_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(ZQ_PICTURE_DIR "${ZQ_OUTPUT_DIR}/ZQI/J")
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pictures.stamp
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:zq_picture_tool> ${CMAKE_CURRENT_SOURCE_DIR}/pictures/drives.json ${ZQ_PICTURE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/pictures.stamp
  DEPENDS zq_picture_tool ${CMAKE_CURRENT_SOURCE_DIR}/pictures/drives.json
  COMMENT "Drawing the drive pictures"
  VERBATIM)
add_custom_target(zq_pictures DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/pictures.stamp)
add_dependencies(zq_data zq_pictures)

# Help pages: the help folder and the command reference beside the program.
file(GLOB ZQ_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/pages/*.htm*)
set(ZQ_HELP_DIR "${ZQ_OUTPUT_DIR}/Unified ZQ Config Help")
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/help.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZQ_HELP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZQ_HELP_PAGES} ${ZQ_HELP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/help/Help_TALVIK.html ${ZQ_OUTPUT_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/help.stamp
  DEPENDS ${ZQ_HELP_PAGES} ${CMAKE_CURRENT_SOURCE_DIR}/help/Help_TALVIK.html
  COMMENT "Copying the help pages"
  VERBATIM)
add_custom_target(zq_help DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/help.stamp)
add_dependencies(zq_data zq_help)

# Every catalogue model in the main window, one montage (tools/screenshots.sh).
# It wires the program's forms as the program does (the installers of src/main).
file(GLOB _zq_installers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/main/*Install.cpp)
add_executable(zq_screenshots EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tools/screenshots/main.cpp ${_zq_installers})
target_link_libraries(zq_screenshots PRIVATE zq_monitor)
