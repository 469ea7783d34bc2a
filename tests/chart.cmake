# Charts: candle history and its cache, chart settings, time axis and price tags.
terminal_test(TestCandleCache SOURCES TestCandleCache.cpp LIBS terminal_chart)
terminal_test(TestChartManager SOURCES TestChartManager.cpp SanitizerSuppressions.cpp LIBS terminal_chart Qt5::WebSockets LABELS threaded)
terminal_test(TestChartSettings SOURCES TestChartSettings.cpp LIBS terminal_chart)
terminal_test(TestDateTimeTicker SOURCES TestDateTimeTicker.cpp LIBS terminal_chart)
terminal_test(TestAxisTag SOURCES TestAxisTag.cpp SanitizerSuppressions.cpp LIBS terminal_chart)
# Once more on a machine whose own locale is German: axis labels must not follow it.
add_test(NAME TestDateTimeTickerGermanSystem COMMAND TestDateTimeTicker)
set_tests_properties(TestDateTimeTickerGermanSystem PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false;LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8"
  TIMEOUT 120)
# The chart widget: its plain rules, the one-click panel and the widget itself.
terminal_test(TestChartRules SOURCES TestChartRules.cpp LIBS terminal_chart)
terminal_test(TestSymbolChart SOURCES TestSymbolChart.cpp TemporaryProfile.cpp TemporaryProfile.h
  SanitizerSuppressions.cpp LIBS terminal_chart terminal_resources)
terminal_test(TestOneClickPanel SOURCES TestOneClickPanel.cpp ModalAnswerer.cpp ModalAnswerer.h LIBS terminal_chart)
# Readable at any size and colours: time labels apart, panes under half, texts in contrast.
terminal_test(TestChartReadability SOURCES TestChartReadability.cpp TemporaryProfile.cpp TemporaryProfile.h
  SanitizerSuppressions.cpp LIBS terminal_chart)
# The drawing tools, their saved records and the object list, on real charts.
terminal_test(TestChartDrawing SOURCES TestChartDrawing.cpp TemporaryProfile.cpp TemporaryProfile.h
  ModalAnswerer.cpp ModalAnswerer.h SanitizerSuppressions.cpp LIBS terminal_chart)
# The chart's indicators: lines and panes, menu entries, memory per symbol, tooltips.
terminal_test(TestChartIndicators SOURCES TestChartIndicators.cpp TemporaryProfile.cpp TemporaryProfile.h
  SanitizerSuppressions.cpp LIBS terminal_chart)
# Language changes on the chart, its menu and panels, the object list and the order dialog.
terminal_test(TestChartLanguage SOURCES TestChartLanguage.cpp TranslationProbe.cpp TranslationProbe.h
  TemporaryProfile.cpp TemporaryProfile.h SanitizerSuppressions.cpp LIBS terminal_trade)
# Alert lines on a real chart: their layer, dragging, Esc, their menu, "Alert at".
terminal_test(TestAlertLines SOURCES TestAlertLines.cpp SanitizerSuppressions.cpp LIBS terminal_chart)
# Trade levels on a real chart: drawing, dragging, menus, pending orders at a price, the ask line.
terminal_test(TestTradeLevels SOURCES TestTradeLevels.cpp TemporaryProfile.cpp TemporaryProfile.h
  SanitizerSuppressions.cpp LIBS terminal_chart)
# The chart as a picture (file, clipboard, printer), period separators, the values of the bar under the pointer.
terminal_test(TestChartWorkspace SOURCES TestChartWorkspace.cpp TemporaryProfile.cpp TemporaryProfile.h
  ModalBoxCatcher.cpp ModalBoxCatcher.h SanitizerSuppressions.cpp LIBS terminal_chart terminal_resources)
# Chart templates: what they carry, their names and files, damaged and newer files.
terminal_test(TestChartTemplates SOURCES TestChartTemplates.cpp TemporaryProfile.cpp TemporaryProfile.h
  ModalBoxCatcher.cpp ModalBoxCatcher.h SanitizerSuppressions.cpp LIBS terminal_chart terminal_resources)
