#include "chart/PaneHeights.h"

#include <QtGlobal>

namespace PaneHeights {

int limit(int height, int priceMargins, int count)
{
    if (count <= 0 || height <= 0)
        return 0;
    const int prices = height - height / 2; // the larger half of an odd height
    return qMax(0, (height - prices - qMax(0, priceMargins)) / count);
}

} // namespace PaneHeights
