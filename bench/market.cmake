# Market watch: the user-interface thread of the real main window under a price stream, from
# demo-server (21 symbols) or from a scripted peer (21 or 200 symbols).
terminal_bench(bench_market_watch
  SOURCES BenchMarketWatch.cpp ScriptedPriceServer.cpp ScriptedPriceServer.h
    ${CMAKE_SOURCE_DIR}/tests/DemoServerProcess.cpp
  LIBS terminal_app terminal_resources Qt5::WebSockets)
