# History: reading answers, the tables' texts, the statement and the CSV export; the panel in the real window.
terminal_test(TestHistoryRules SOURCES TestHistoryRules.cpp LIBS terminal_history)
terminal_test(TestStatementReport SOURCES TestStatementReport.cpp LIBS terminal_history)
