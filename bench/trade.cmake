# Order entry: the tick chart's history, per tick.
terminal_bench(bench_tick_history SOURCES BenchTickHistory.cpp LIBS terminal_trade)
