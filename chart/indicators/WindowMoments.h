#pragma once

#include <cmath>
#include <limits>

// Mean and sum of squared deviations from it over the window of `width` values
// of x ending at the bar last advanced to (shorter at the start). Sliding
// Welford updates, so no sum of squares cancels against the squared mean; the
// window is recomputed directly every 64 bars (every width bars for a wider
// one) so rounding cannot accumulate, and at once after a NaN or infinity or
// when the spread collapses (a quiet window after a jump, where the update's
// rounding would dominate).
class WindowMoments
{
public:
    WindowMoments(const double *x, int width)
        : m_x(x), m_width(width), m_refreshEvery(width > refreshEvery ? width : refreshEvery),
          m_inverseWidth(1.0 / width)
    {
    }

    // Bars come one after another from 0: grow() while the window is not yet
    // full (bars 0 ... width-1), slide() from then on.
    void grow(int i) { grow(i, m_x[i]); }
    void slide(int i) { slide(i, m_x[i]); }

    // The same with the value of bar i given: the forming bar's, which x
    // does not hold yet. The bars before i are read from x.
    void grow(int i, double in)
    {
        ++m_count;
        const double delta = in - m_mean;
        m_mean += delta / m_count;
        m_m2 += delta * (in - m_mean);
        check(i, in);
    }

    void slide(int i, double in)
    {
        const double out = m_x[i - m_width];
        const double oldMean = m_mean;
        const double change = in - out;
        m_mean += change * m_inverseWidth;
        m_m2 += change * ((in - m_mean) + (out - oldMean));
        check(i, in);
    }

    // The bars are read from x from now on (the same bars, moved).
    void setSource(const double *x) { m_x = x; }

    int count() const { return m_count; }
    double mean() const { return m_mean; }
    // Never negative.
    double squaredDeviations() const { return m_m2 > 0.0 ? m_m2 : 0.0; }

private:
    // Wider windows are recomputed once per width, which keeps it O(1) per bar.
    static constexpr int refreshEvery = 64;
    static constexpr double collapse = 1e-6;
    static constexpr double maximum = std::numeric_limits<double>::max();

    void check(int i, double in)
    {
        // One comparison, false for a NaN or an infinity in either.
        if (++m_sinceExact >= m_refreshEvery || !(std::fabs(m_mean) + std::fabs(m_m2) <= maximum) ||
            m_m2 < collapse * m_m2Peak)
            recompute(i, in);
        m_m2Peak = m_m2Peak < m_m2 ? m_m2 : m_m2Peak;
    }

    void recompute(int i, double in)
    {
        const double *window = m_x + i - m_count + 1;
        const int before = m_count - 1;
        double sum = 0.0;
        for (int j = 0; j < before; ++j)
            sum += window[j];
        sum += in;
        m_mean = sum / m_count;
        double m2 = 0.0;
        for (int j = 0; j < before; ++j) {
            const double d = window[j] - m_mean;
            m2 += d * d;
        }
        const double d = in - m_mean;
        m2 += d * d;
        m_m2 = m2;
        m_m2Peak = m2;
        m_sinceExact = 0;
    }

    const double *m_x;
    int m_width;
    int m_refreshEvery;
    double m_inverseWidth;
    int m_count = 0;
    int m_sinceExact = 0;
    double m_mean = 0.0;
    double m_m2 = 0.0;
    double m_m2Peak = 0.0;
};
