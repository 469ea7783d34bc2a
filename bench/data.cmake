# Market and account data stores, per tick.
terminal_bench(bench_data SOURCES BenchData.cpp LIBS terminal_data)
# Price alerts checked on every tick: 10,000 alerts against none.
terminal_bench(bench_alerts SOURCES BenchAlerts.cpp LIBS terminal_data)
