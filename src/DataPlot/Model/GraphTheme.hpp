#pragma once

namespace dataplot {

/// The framework themes a new graph can take.
enum class GraphTheme { plainBlack, plainWhite };

} // namespace dataplot
