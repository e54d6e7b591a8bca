#pragma once
// The one exception GEOS failures become: a rejected construction, a failed
// overlay, a predicate that could not be decided.
#include <stdexcept>
#include <string>

namespace geos {

class GeosError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace geos
