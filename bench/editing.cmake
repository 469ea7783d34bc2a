# Editing drawings on 100,000 bars: a drag of one object, and a redraw with 500 objects against none.
terminal_bench(bench_chart_editing SOURCES BenchChartEditing.cpp LIBS terminal_chart)
