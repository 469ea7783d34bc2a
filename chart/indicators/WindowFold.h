#pragma once

#include <array>
#include <limits>
#include <memory>

// K folds (sums, highs or lows) over the last `width` values pushed into each
// (over all of them while fewer have been pushed). Each window is the tail of
// the previous block of `width` values, folded backwards once that block was
// complete, joined with the running fold of the current block: O(1) per value
// and free of branches that depend on the data.
//
// For sums this beats an add-and-subtract running sum, which drifts over a long
// series, leaves a residue where a window is all zeros (turning a "sum is 0"
// rule into a ratio of two residues) and stays NaN for good after one bad
// price: here a window's sum is as exact as summing it directly, and a NaN or
// infinity is gone once it is out of the window. For highs and lows it needs
// no deque and no unpredictable pops.
template <class Op, int K = 1> class WindowFold
{
public:
    static constexpr int maxWidth = 32;

    explicit WindowFold(int width) : m_width(width), m_blocks(new Blocks)
    {
        for (auto &tail : m_blocks->tail)
            tail.fill(Op::identity());
        m_head.fill(Op::identity());
    }

    void push(const std::array<double, K> &values)
    {
        m_blocks->block[m_pos] = values;
        for (int k = 0; k < K; ++k)
            m_head[k] = Op::apply(m_head[k], values[k]);
        ++m_pos;
        for (int k = 0; k < K; ++k)
            m_value[k] = Op::apply(m_blocks->tail[m_pos][k], m_head[k]);
        if (m_pos == m_width)
            closeBlock();
    }

    // The k-th fold after the last push.
    double value(int k = 0) const { return m_value[k]; }

    // The folds push(values) would give, the window left as it is: the
    // newest bar's values while it is still forming.
    std::array<double, K> peek(const std::array<double, K> &values) const
    {
        std::array<double, K> out;
        for (int k = 0; k < K; ++k)
            out[k] = Op::apply(m_blocks->tail[m_pos + 1][k], Op::apply(m_head[k], values[k]));
        return out;
    }

private:
    void closeBlock()
    {
        std::array<double, K> tail;
        tail.fill(Op::identity());
        for (int j = m_width - 1; j >= 0; --j) {
            for (int k = 0; k < K; ++k)
                tail[k] = Op::apply(tail[k], m_blocks->block[j][k]);
            m_blocks->tail[j] = tail;
        }
        m_head.fill(Op::identity());
        m_pos = 0;
    }

    struct Blocks
    {
        // The K values of one position lie side by side, so they move as one vector.
        std::array<std::array<double, K>, maxWidth> block{};
        // tail[j]: the previous block folded from position j to its end;
        // tail[width] stays the identity.
        std::array<std::array<double, K>, maxWidth + 1> tail;
    };

    int m_width;
    int m_pos = 0;
    std::array<double, K> m_head;
    std::array<double, K> m_value{};
    // Kept apart from the running values, which the compiler can then hold in
    // registers: writes into the arrays of the same object would make it keep
    // them in memory, a store and a load on every bar.
    std::unique_ptr<Blocks> m_blocks;
};

struct FoldSum
{
    static double identity() { return 0.0; }
    static double apply(double a, double b) { return a + b; }
};

// A NaN is passed over (the caller tracks bad bars itself).
struct FoldMax
{
    static double identity() { return -std::numeric_limits<double>::infinity(); }
    static double apply(double a, double b) { return b > a ? b : a; }
};

struct FoldMin
{
    static double identity() { return std::numeric_limits<double>::infinity(); }
    static double apply(double a, double b) { return b < a ? b : a; }
};

template <int K = 1> using WindowSums = WindowFold<FoldSum, K>;
using WindowHigh = WindowFold<FoldMax>;
using WindowLow = WindowFold<FoldMin>;
