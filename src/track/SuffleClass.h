#pragma once
// The shared in-place shuffle from a start position: the gate layout, the mid-track robot's
// hit meter and the fight's skill buttons use it, so one seed lays out the same level.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/Random.h"

class SuffleClass {
  public:
    SuffleClass() = delete;

    // For each i from `start` while i < count - 1: j uniform among i .. count - 1, swap items i
    // and j. Items before `start` keep their places; a start at or past the end (or negative,
    // taken as 0) changes nothing it should not. Returns the list.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list, int start) {
        const int count = static_cast<int>(list.size());
        for (int i = start < 0 ? 0 : start; i < count - 1; ++i) {
            const int j = engine::Random::Range(i, count);
            if (j != i)
                std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
        return list;
    }
};
