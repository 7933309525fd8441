#pragma once
// Frame-time statistics for the autoplay summary and --frame-stats.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

// Frame times of a run of any length in a fixed space: buckets 1 % wide from 1 us to
// about 100 s, so a percentile is read to within half a percent.
class FrameTimes {
public:
    void add(double ms) {
        ++count_;
        ++buckets_[bucketOf(ms)];
    }
    size_t count() const { return count_; }
    // The value at rank p * (count - 1), rounded, as a sorted list would give it.
    double percentile(double p) const {
        if (count_ == 0) return 0;
        const size_t rank = static_cast<size_t>(p * double(count_ - 1) + 0.5);
        size_t seen = 0;
        for (size_t i = 0; i < buckets_.size(); ++i) {
            seen += buckets_[i];
            if (seen > rank) return i == 0 ? 0 : kLowest * std::pow(kStep, double(i) - 0.5);
        }
        return kLowest * std::pow(kStep, double(buckets_.size()));
    }

private:
    static constexpr double kLowest = 0.001;  // ms; bucket 0 holds everything below
    static constexpr double kStep = 1.01;
    static size_t bucketOf(double ms) {
        if (!(ms > kLowest)) return 0;
        const double i = std::ceil(std::log(ms / kLowest) / std::log(kStep));
        return std::min(static_cast<size_t>(i), kBuckets - 1);
    }
    static constexpr size_t kBuckets = 1860;
    std::array<uint32_t, kBuckets> buckets_{};
    size_t count_ = 0;
};
