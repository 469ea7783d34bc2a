# Demo broker server: throughput against the real program on loopback.
terminal_bench(bench_server_price_push
  SOURCES BenchDemoServerPricePush.cpp ${CMAKE_SOURCE_DIR}/tests/DemoServerProcess.cpp
  LIBS Qt5::Network Qt5::WebSockets)
terminal_bench(bench_server_trade_roundtrip
  SOURCES BenchDemoServerTradeRoundTrip.cpp ${CMAKE_SOURCE_DIR}/tests/DemoServerProcess.cpp
  LIBS Qt5::Network Qt5::WebSockets)
# Memory a hostile peer can make the terminal or the server keep (repeated JSON keys).
terminal_bench(bench_hostile_peer
  SOURCES BenchHostilePeer.cpp ${CMAKE_SOURCE_DIR}/tests/DemoServerProcess.cpp
    ${CMAKE_SOURCE_DIR}/tests/WebSocketTestPeer.cpp ${CMAKE_SOURCE_DIR}/tests/WebSocketTestPeer.h
  LIBS terminal_net Qt5::Network Qt5::WebSockets)
