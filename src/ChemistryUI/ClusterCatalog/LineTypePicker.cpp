#include "ChemistryUI/ClusterCatalog/LineTypePicker.hpp"

namespace chemistryui {

namespace {
LineTypePicker& installed() {
    static LineTypePicker picker;
    return picker;
}
} // namespace

void setLineTypePicker(LineTypePicker picker) { installed() = std::move(picker); }
const LineTypePicker& lineTypePicker() { return installed(); }

} // namespace chemistryui
