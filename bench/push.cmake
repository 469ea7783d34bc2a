# The main window under mass pushes of a hostile server: 100,000 positions, 20,000 trade results.
terminal_bench(bench_hostile_push SOURCES BenchHostilePush.cpp LIBS terminal_app terminal_resources)
