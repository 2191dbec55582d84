#pragma once

#include "ui/Props.h"

// The label styles that the main window's panels share.
namespace Kordex::MainLooks {

// Both are light text on a dark band.
inline constexpr ui::Look CaptionStyle = {.back = ui::SystemColor::ControlDarkDark,
                                          .fore = ui::SystemColor::ControlLightLight,
                                          .font = {"Trebuchet MS", 9.75, ui::Bold | ui::Underline},
                                          .align = ui::Align::MiddleCenter};

inline constexpr ui::Look HeadingStyle = {.back = ui::SystemColor::ControlDarkDark,
                                          .fore = ui::SystemColor::ControlLightLight,
                                          .font = {"Trebuchet MS", 14.25, ui::Regular}};

}  // namespace Kordex::MainLooks
