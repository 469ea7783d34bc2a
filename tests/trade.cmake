# Order entry: the order dialog against a scripted trade server and against demo-server.
terminal_test(TestTickHistory SOURCES TestTickHistory.cpp LIBS terminal_trade)
terminal_test(TestOrderDialog
  SOURCES TestOrderDialog.cpp WebSocketTestPeer.cpp WebSocketTestPeer.h
  LIBS terminal_trade terminal_resources Qt5::WebSockets
  LABELS threaded TIMEOUT 180)
terminal_test(TestOrderDialogLive
  SOURCES TestOrderDialogLive.cpp DemoServerProcess.cpp DemoServerProcess.h
  LIBS terminal_trade terminal_resources
  LABELS threaded TIMEOUT 180 COST 20)
terminal_test(TestOrderDialogWindow
  SOURCES TestOrderDialogWindow.cpp TemporaryProfile.cpp TemporaryProfile.h UiScript.cpp UiScript.h
    DemoServerProcess.cpp DemoServerProcess.h DemoServerControl.cpp DemoServerControl.h
    DemoServerHttp.cpp DemoServerHttp.h
  LIBS terminal_app terminal_resources
  LABELS threaded TIMEOUT 180 COST 20)
