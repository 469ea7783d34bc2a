# Indicators: formulas, visibility memory and value tooltips, linked without widgets.
terminal_test(TestIndicators SOURCES TestIndicators.cpp LIBS terminal_indicators)
