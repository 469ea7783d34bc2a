# History: reading answers, the tables' texts, the statement and the CSV export; the panel in the real window.
terminal_test(TestHistoryRules SOURCES TestHistoryRules.cpp LIBS terminal_history)
terminal_test(TestStatementReport SOURCES TestStatementReport.cpp StatementPage.cpp StatementPage.h LIBS terminal_history)
terminal_test(TestHistoryPanel
  SOURCES TestHistoryPanel.cpp StatementPage.cpp StatementPage.h TemporaryProfile.cpp TemporaryProfile.h
          UiScript.cpp UiScript.h
  LIBS terminal_app terminal_resources directory_test_support
  LABELS threaded TIMEOUT 240 COST 40)
if(TARGET demo-server)
  terminal_test(TestHistoryLive
    SOURCES TestHistoryLive.cpp StatementPage.cpp StatementPage.h TemporaryProfile.cpp TemporaryProfile.h
            UiScript.cpp UiScript.h
    LIBS terminal_app terminal_resources demo_server_test_support
    LABELS threaded TIMEOUT 180)
endif()
if(TARGET demo-server)
  terminal_test(TestAccountChargesLive
    SOURCES TestAccountChargesLive.cpp StatementPage.cpp StatementPage.h TemporaryProfile.cpp TemporaryProfile.h
            UiScript.cpp UiScript.h
    LIBS terminal_app terminal_resources demo_server_test_support
    LABELS threaded TIMEOUT 180)
endif()
