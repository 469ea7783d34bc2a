# Editing drawings: selection, moving, properties, undo, the newer tools and the magnet.
terminal_test(TestChartEditing SOURCES TestChartEditing.cpp TemporaryProfile.cpp TemporaryProfile.h
  SanitizerSuppressions.cpp LIBS terminal_chart)
