#pragma once

#include "ui/Props.h"

// The label looks every dialog shares: light text on a dark band, in a few
// fonts. A window's own styles stand in its source.
namespace Kordex::ui {

inline constexpr Look DarkLabel = {.back = SystemColor::ControlDarkDark, .fore = SystemColor::ControlLightLight};

inline constexpr Look FieldCaption = {.back = SystemColor::ControlDarkDark,
                                      .fore = SystemColor::ControlLightLight,
                                      .font = {"Microsoft Sans Serif", 12, Underline},
                                      .align = Align::MiddleLeft};

inline constexpr Look DialogHeading = {.back = SystemColor::ControlDarkDark,
                                       .fore = SystemColor::ControlLightLight,
                                       .font = {"Microsoft Sans Serif", 14.25, Regular},
                                       .align = Align::MiddleLeft};

inline constexpr Look StatusLine = {.back = SystemColor::ControlDarkDark,
                                    .fore = SystemColor::ControlLightLight,
                                    .font = {"Microsoft Sans Serif", 14.25, Regular}};

inline constexpr Look EntryFont = {.font = {"Microsoft Sans Serif", 15.75, Regular}};

inline constexpr Look AddressFont = {.font = {"Microsoft Sans Serif", 9.75, Regular}};

// An enabling check box lying on a caption band.
inline constexpr Look CheckOnBand = {.back = SystemColor::ControlDarkDark};

}  // namespace Kordex::ui
