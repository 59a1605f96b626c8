/*
 * Builds the text of a size here, which keeps the conversion header out of MyPoint.h.
 */
#include "foundation/MyPoint.h"

#include "foundation/MyUtilitiesConvert.h"

std::string MySize::ToString() const {
    std::string text = "(";
    text.append(MyUtilities::FloatToString(Width)).append(", ").append(MyUtilities::FloatToString(Height)).push_back(')');
    return text;
}
