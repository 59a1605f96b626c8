#include "foundation/MyPoint.h"

#include "foundation/MyUtilitiesConvert.h"

std::string MySize::ToString() const {
    return "(" + MyUtilities::FloatToString(Width) + ", " + MyUtilities::FloatToString(Height) + ")";
}
