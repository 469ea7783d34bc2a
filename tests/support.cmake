# Support: logger and journal.
terminal_test(TestLogger SOURCES TestLogger.cpp LIBS terminal_support_ui LABELS threaded)

# Includes point one way through the layers.
add_test(NAME LayeringCheck COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/LayeringCheck.cmake)
