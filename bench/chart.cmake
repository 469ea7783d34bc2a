# Candle cache: loading and rewriting a file of a million candles.
terminal_bench(bench_chart_cache SOURCES BenchChartCache.cpp LIBS terminal_chart)
# Chart drawing: 100,000 bars, a bare financial plottable beside the chart widget.
terminal_bench(bench_chart_drawing SOURCES BenchChartDrawing.cpp LIBS terminal_chart)
# The chart's indicator recompute: all 21 over 100,000 bars, beside the library's own.
terminal_bench(bench_chart_indicators SOURCES BenchChartIndicators.cpp LIBS terminal_chart)
# Trade levels on 100,000 bars with 20 positions and 20 orders: a drag's mouse move, a tick's relabel.
terminal_bench(bench_trade_levels SOURCES BenchTradeLevels.cpp LIBS terminal_chart)
# The workspace: a template with six indicators applied to 100,000 bars; a 1920 x 1080 picture saved;
# the main window switching to a profile of eight charts.
terminal_bench(bench_workspace SOURCES BenchWorkspace.cpp LIBS terminal_app terminal_resources)
