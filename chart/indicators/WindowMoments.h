#pragma once

#include <cmath>
#include <limits>

// Mean and sum of squared deviations from it over the window of `width` values
// of x ending at the bar last advanced to (shorter at the start). Sliding
// Welford updates, so no sum of squares cancels against the squared mean; the
// window is recomputed directly every 64 bars so rounding cannot accumulate,
// and at once after a NaN or infinity or when the spread collapses (a quiet
// window after a jump, where the update's rounding would dominate).
class WindowMoments
{
public:
    WindowMoments(const double *x, int width) : m_x(x), m_width(width), m_inverseWidth(1.0 / width) {}

    // Bars come one after another from 0: grow() while the window is not yet
    // full (bars 0 ... width-1), slide() from then on.
    void grow(int i)
    {
        const double in = m_x[i];
        ++m_count;
        const double delta = in - m_mean;
        m_mean += delta / m_count;
        m_m2 += delta * (in - m_mean);
        check(i);
    }

    void slide(int i)
    {
        const double in = m_x[i];
        const double out = m_x[i - m_width];
        const double oldMean = m_mean;
        const double change = in - out;
        m_mean += change * m_inverseWidth;
        m_m2 += change * ((in - m_mean) + (out - oldMean));
        check(i);
    }

    int count() const { return m_count; }
    double mean() const { return m_mean; }
    // Never negative.
    double squaredDeviations() const { return m_m2 > 0.0 ? m_m2 : 0.0; }

private:
    static constexpr int refreshEvery = 64;
    static constexpr double collapse = 1e-6;
    static constexpr double maximum = std::numeric_limits<double>::max();

    void check(int i)
    {
        // One comparison, false for a NaN or an infinity in either.
        if (++m_sinceExact >= refreshEvery || !(std::fabs(m_mean) + std::fabs(m_m2) <= maximum) ||
            m_m2 < collapse * m_m2Peak)
            recompute(i);
        m_m2Peak = m_m2Peak < m_m2 ? m_m2 : m_m2Peak;
    }

    void recompute(int i)
    {
        const double *window = m_x + i - m_count + 1;
        double sum = 0.0;
        for (int j = 0; j < m_count; ++j)
            sum += window[j];
        m_mean = sum / m_count;
        double m2 = 0.0;
        for (int j = 0; j < m_count; ++j) {
            const double d = window[j] - m_mean;
            m2 += d * d;
        }
        m_m2 = m2;
        m_m2Peak = m2;
        m_sinceExact = 0;
    }

    const double *m_x;
    int m_width;
    double m_inverseWidth;
    int m_count = 0;
    int m_sinceExact = 0;
    double m_mean = 0.0;
    double m_m2 = 0.0;
    double m_m2Peak = 0.0;
};
