/*
 * Supplies the flag, made on first use, that stateless `Once::run` calls share.
 */
#include "Primitives/CountingWaits/Once.hpp"

namespace primitives {

const OnceState& Once::programState() {
    static const OnceState state;
    return state;
}

} // namespace primitives
