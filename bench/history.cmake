# History: a 50,000-deal answer into the tables, and the statement.
terminal_bench(bench_history SOURCES BenchHistory.cpp LIBS terminal_app terminal_resources)
