#pragma once
// The recent records of something that happens all game long (sounds played, buzzes, events
// sent): enough to look back on, bounded so that a long session does not keep growing.
#include <cstddef>
#include <vector>

namespace engine {

inline constexpr size_t kRecentRecords = 256;

// Call after each append: once the list holds twice `keep`, the oldest go, leaving `keep`
// (so trimming costs nothing most of the time).
template <class T>
void keepRecent(std::vector<T>& records, size_t keep = kRecentRecords) {
    if (records.size() >= 2 * keep) records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(keep));
}

}  // namespace engine
