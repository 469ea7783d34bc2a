#pragma once

// How tall indicator panes may grow under the prices.
namespace PaneHeights {

// The most each of count panes may take on a chart height pixels tall, so
// that the prices' drawing area keeps at least half of the height; the price
// rect's own margins (the time labels) come out of the other half too.
int limit(int height, int priceMargins, int count);

} // namespace PaneHeights
