/*
 * Stores one setting and reports whether it changed; at() throws for an index out of range.
 */
#include "ui/forms/ScreenSettings.h"

namespace ui {

bool ScreenSettings::set(int index, std::int16_t value) {
    std::int16_t& slot = values_.at(index);
    if (slot == value) {
        return false;
    }
    slot = value;
    return true;
}

}  // namespace ui
