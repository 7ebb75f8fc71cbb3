#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The engine of a validation unit, as a number: the kinds and their names are the rows of the
// engine table (EngineTable.cpp). A unit holds any 32-bit value; one that no row has means the
// unit has no validator.
namespace zantor {

inline constexpr std::uint32_t kNoValidator = 0xFFFFFFFF;

// The name of a kind as the settings document and the log write it; empty for a value that
// names no engine.
std::u16string_view ValidatorKindName(std::uint32_t kind);

// The kind a name stands for, compared without regard to case; kNoValidator for any other name.
std::uint32_t ValidatorKindFromName(std::u16string_view name);

// The names of every kind, in the table's order, separated by ", ".
std::u16string ValidatorKindNames();

} // namespace zantor
