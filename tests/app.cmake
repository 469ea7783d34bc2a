# The main window, its frame and the connection and login flow, against the demo server.
terminal_test(TestMainWindow
  SOURCES TestMainWindow.cpp ModalAnswerer.cpp ModalAnswerer.h SilentWebSocketPeer.cpp SilentWebSocketPeer.h
          DemoServerProcess.cpp DemoServerProcess.h TemporaryProfile.cpp TemporaryProfile.h
  LIBS terminal_app terminal_resources
  LABELS threaded TIMEOUT 240)
# Chart windows and chart commands of the real main window, against the demo server.
terminal_test(TestChartWindows
  SOURCES TestChartWindows.cpp ModalAnswerer.cpp ModalAnswerer.h DemoServerProcess.cpp DemoServerProcess.h
          DemoServerControl.cpp DemoServerControl.h DemoServerHttp.cpp DemoServerHttp.h
          TemporaryProfile.cpp TemporaryProfile.h
  LIBS terminal_app terminal_resources
  LABELS threaded TIMEOUT 240 COST 60)
terminal_test(TestOneClickOrders SOURCES TestOneClickOrders.cpp WebSocketTestPeer.cpp WebSocketTestPeer.h
  LIBS terminal_app terminal_resources LABELS threaded)
