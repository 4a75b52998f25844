#pragma once
// The kinds of the main window's controls whose states a project keeps.

#include <cstdint>

namespace project {

enum class ControlKind : std::uint8_t { CheckBox, CommandButton, TextBox, PictureBox, Image, Slider };

} // namespace project
