# The main window, its frame and the connection and login flow, against the demo server.
terminal_test(TestMainWindow
  SOURCES TestMainWindow.cpp ModalAnswerer.cpp ModalAnswerer.h SilentWebSocketPeer.cpp SilentWebSocketPeer.h
    WebSocketTestPeer.cpp WebSocketTestPeer.h
          DemoServerProcess.cpp DemoServerProcess.h DemoServerControl.cpp DemoServerControl.h
          DemoServerHttp.cpp DemoServerHttp.h TemporaryProfile.cpp TemporaryProfile.h
  LIBS terminal_app terminal_resources
  LABELS threaded TIMEOUT 240)
# Trade panel: its rules, and the panel in the real main window (fed directly and by a scripted peer).
terminal_test(TestTradePanelRules SOURCES TestTradePanelRules.cpp LIBS terminal_app terminal_resources)
terminal_test(TestTradePanel
  SOURCES TestTradePanel.cpp TemporaryProfile.cpp TemporaryProfile.h UiScript.cpp UiScript.h
    WebSocketTestPeer.cpp WebSocketTestPeer.h ModalBoxCatcher.cpp ModalBoxCatcher.h
  LIBS terminal_app terminal_resources Qt5::WebSockets
  LABELS threaded)
terminal_test(TestTradePanelLive
  SOURCES TestTradePanelLive.cpp TemporaryProfile.cpp TemporaryProfile.h UiScript.cpp UiScript.h
    DemoServerProcess.cpp DemoServerProcess.h DemoServerControl.cpp DemoServerControl.h
    DemoServerHttp.cpp DemoServerHttp.h
  LIBS terminal_app terminal_resources
  LABELS threaded
  TIMEOUT 180 COST 20)
# Chart windows and chart commands of the real main window, against the demo server.
terminal_test(TestChartWindows
  SOURCES TestChartWindows.cpp ModalAnswerer.cpp ModalAnswerer.h DemoServerProcess.cpp DemoServerProcess.h
          DemoServerControl.cpp DemoServerControl.h DemoServerHttp.cpp DemoServerHttp.h
          TemporaryProfile.cpp TemporaryProfile.h
  LIBS terminal_app terminal_resources
  LABELS threaded TIMEOUT 240 COST 60)
terminal_test(TestOneClickOrders SOURCES TestOneClickOrders.cpp WebSocketTestPeer.cpp WebSocketTestPeer.h
  LIBS terminal_app terminal_resources LABELS threaded)
# The main window and its panels labelled again when the language changes, logged in to the demo server.
terminal_test(TestWindowRelabel
  SOURCES TestWindowRelabel.cpp TranslationProbe.cpp TranslationProbe.h TemporaryProfile.cpp TemporaryProfile.h
    DemoServerProcess.cpp DemoServerProcess.h DemoServerControl.cpp DemoServerControl.h
    DemoServerHttp.cpp DemoServerHttp.h
  LIBS terminal_app terminal_resources
  LABELS threaded TIMEOUT 180)
# Price alerts in the real main window, against the demo server.
terminal_test(TestAlertsLive
  SOURCES TestAlertsLive.cpp TemporaryProfile.cpp TemporaryProfile.h
    DemoServerProcess.cpp DemoServerProcess.h DemoServerControl.cpp DemoServerControl.h
    DemoServerHttp.cpp DemoServerHttp.h
  LIBS terminal_app terminal_resources
  LABELS threaded
  TIMEOUT 180 COST 20)
terminal_test(TestTradeEvents SOURCES TestTradeEvents.cpp LIBS terminal_app terminal_resources)
# Trading from the chart against demo-server: a dragged stop loss, a refused move, a trailing stop.
terminal_test(TestTradeLevelsLive
  SOURCES TestTradeLevelsLive.cpp TemporaryProfile.cpp TemporaryProfile.h UiScript.cpp UiScript.h
    DemoServerProcess.cpp DemoServerProcess.h DemoServerControl.cpp DemoServerControl.h
    DemoServerHttp.cpp DemoServerHttp.h
  LIBS terminal_app terminal_resources
  LABELS threaded
  TIMEOUT 180 COST 20)
# The workspace of the main window: theme, readable table colours, data window, default template, profiles.
terminal_test(TestWorkspace SOURCES TestWorkspace.cpp TemporaryProfile.cpp TemporaryProfile.h
  ModalBoxCatcher.cpp ModalBoxCatcher.h LIBS terminal_app terminal_resources)
