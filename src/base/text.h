#pragma once

#include <QString>

#include <string_view>

// The program's texts are UTF-8 in plain C++ (the catalogue, the question bank, the quiz's lines);
// a widget takes them through this.
inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
