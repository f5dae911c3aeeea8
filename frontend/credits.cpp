// Stub until the credit lines are written.
#include "frontend/credits.h"

const std::array<std::string_view, kCreditLines> kCreditLinesText{};
