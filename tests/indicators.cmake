# Indicators: formulas, visibility memory and value tooltips, linked without widgets.
terminal_test(TestIndicators SOURCES TestIndicators.cpp LIBS terminal_indicators)
terminal_test(TestIndicatorVisibility SOURCES TestIndicatorVisibility.cpp LIBS terminal_indicators)
terminal_test(TestIndicatorTooltips SOURCES TestIndicatorTooltips.cpp LIBS terminal_indicators)
terminal_test(TestIndicatorInstances SOURCES TestIndicatorInstances.cpp LIBS terminal_indicators)
