# Indicator formulas: each over a million bars, all 21 together, and the input read floor.
terminal_bench(bench_indicators SOURCES BenchIndicators.cpp LIBS terminal_indicators)
