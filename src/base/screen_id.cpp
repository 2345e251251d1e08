/*
 * Turns screen ids into form names by kind and case number, and builds the ordered list of screens
 * the set holds.
 */
#include "base/screen_id.h"

QString formName(ScreenId id)
{
    switch (id.kind) {
    case ScreenKind::Backdrop:
        return QStringLiteral("Form28");
    case ScreenKind::Title:
        return QStringLiteral("Form1");
    case ScreenKind::Case:
        // Cases below the last are Form(n + 1): case 1 is Form2 and case 26 is Form27. Only case
        // kCaseCount is Form31.
        return id.caseNumber == kCaseCount ? QStringLiteral("Form31") : QStringLiteral("Form%1").arg(id.caseNumber + 1);
    case ScreenKind::Index:
        return QStringLiteral("Form30");
    case ScreenKind::Quiz:
        return QStringLiteral("Form29");
    case ScreenKind::Record:
        return QStringLiteral("Form32");
    case ScreenKind::Practice:
        return QStringLiteral("Form33");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

std::vector<ScreenId> allScreens()
{
    std::vector<ScreenId> ids{ScreenId::title()};
    // Case numbers run from 1 to kCaseCount inclusive, the same numbering that formName expects.
    for (int n = 1; n <= kCaseCount; ++n)
        ids.push_back(ScreenId::caseScreen(n));
    ids.push_back(ScreenId::index());
    ids.push_back(ScreenId::quiz());
    ids.push_back(ScreenId::record());
    ids.push_back(ScreenId::practice());
    return ids;
}
