#pragma once
// The key and marker of scrambled style files, shared by the style loader and
// the build tool that scrambles them.

#include <string_view>

namespace gui::internal::qss_key {

inline constexpr std::string_view MARKER = "/*NIVAREL_QSS_OBF_V1*/";
inline constexpr std::string_view KEY = "nV7#qLesk!Tz4p@Rw2%Hb9&yC";
static_assert(KEY.size() == 25);

}  // namespace gui::internal::qss_key
