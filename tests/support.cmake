# Support: logger and journal.
terminal_test(TestLogger SOURCES TestLogger.cpp LIBS terminal_support LABELS threaded)

# Includes point one way through the layers.
set(widgets_dir "")
foreach(dir ${Qt5Widgets_INCLUDE_DIRS})
  if(dir MATCHES "/QtWidgets$")
    set(widgets_dir ${dir})
  endif()
endforeach()
add_test(NAME LayeringCheck COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWIDGETS_DIR=${widgets_dir}
  -P ${CMAKE_CURRENT_SOURCE_DIR}/LayeringCheck.cmake)
terminal_test(TestJsonText SOURCES TestJsonText.cpp LIBS terminal_base)

# Every JSON text of either program goes through base/JsonText: nothing else may call the
# toolkit's parser directly.
add_test(NAME JsonParserIsGuarded
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckJsonParser.cmake)
