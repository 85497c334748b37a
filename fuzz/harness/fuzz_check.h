// The fuzz targets' property check: a property that does not hold aborts, so that libFuzzer
// keeps the input that broke it.
#pragma once

#include <cstdlib>

namespace kova::fuzz {

inline void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace kova::fuzz
