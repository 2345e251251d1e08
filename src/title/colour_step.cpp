/*
 * Parses a caption's colour number from its tag and picks the next of three colours.
 */
#include "title/colour_step.h"

#include <cctype>

int tagNumber(std::string_view tag)
{
    std::size_t i = 0;
    while (i < tag.size() && tag[i] == ' ')
        ++i;
    bool negative = false;
    if (i < tag.size() && (tag[i] == '-' || tag[i] == '+'))
        negative = tag[i++] == '-';
    long value = 0;
    // Accumulation stops once the value reaches 100000, so long digit runs cannot overflow;
    // parsing ends at the first non-digit, so " -12x" gives -12.
    for (; i < tag.size() && std::isdigit(static_cast<unsigned char>(tag[i])) && value < 100000; ++i)
        value = value * 10 + (tag[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

std::string colourStep(std::string_view tag, int color1, int color2, int color3)
{
    const int current = tagNumber(tag);
    int next = color1;
    if (current == color1)
        next = color2;
    else if (current == color2)
        next = color3;
    return std::to_string(next);
}
