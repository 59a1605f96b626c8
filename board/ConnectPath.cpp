/*
 * Writes a path as its points in brackets, "[]" when empty.
 */
#include "board/ConnectPath.h"

std::string ConnectPath::ToString() const {
    std::string text = "[";
    for (int i = 0; i < count_; ++i) {
        if (i > 0) text += ", ";
        text += points_[static_cast<std::size_t>(i)].ToString();
    }
    return text + "]";
}
