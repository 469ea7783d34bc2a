# Support: logger and journal.
terminal_test(TestLogger SOURCES TestLogger.cpp LIBS terminal_support_ui LABELS threaded)

# Includes point one way through the layers.
add_test(NAME LayeringCheck COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/LayeringCheck.cmake)
terminal_test(TestJsonText SOURCES TestJsonText.cpp LIBS terminal_support)

# Every JSON text of either program goes through support/JsonText: nothing else may call the
# toolkit's parser directly.
add_test(NAME JsonParserIsGuarded
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckJsonParser.cmake)
