/*
 * Matches a grade name byte for byte against three literals; an empty, padded or unknown name
 * gives nullopt.
 */
#include "vehiclemodel/EnvironmentGrade.h"

namespace vehiclemodel {

std::optional<EnvironmentGrade> environmentGradeNamed(std::string_view gradeName)
{
    if (gradeName == "一级")
        return EnvironmentGrade::One;
    if (gradeName == "二级")
        return EnvironmentGrade::Two;
    if (gradeName == "三级")
        return EnvironmentGrade::Three;
    return std::nullopt;
}

} // namespace vehiclemodel
