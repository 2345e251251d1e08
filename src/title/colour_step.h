#pragma once

#include <string>
#include <string_view>

// The title's colour step. Each of the two coloured captions keeps its current colour number (an
// index of the 16-colour palette) as text in its tag; one step moves it from color1 to color2,
// from color2 to color3, and from anything else (color3, or the empty tag at the first step) to
// color1.
int tagNumber(std::string_view tag); // the tag's leading number; an empty tag counts as 0
std::string colourStep(std::string_view tag, int color1, int color2, int color3);
