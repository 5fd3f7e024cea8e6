#pragma once

#include <optional>
#include <string_view>

namespace vehiclemodel {

// The environment grades of the reference data, by how much wind they mean.
enum class EnvironmentGrade { One = 1, Two = 2, Three = 3 };

// The grade a reference-data grade name stands for ("一级", "二级", "三级", UTF-8); nothing for another name.
std::optional<EnvironmentGrade> environmentGradeNamed(std::string_view gradeName);

} // namespace vehiclemodel
