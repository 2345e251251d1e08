// Every teaching text shows whole in the answer box that shows it, at the display scale this test
// runs with (CTest runs it at 1 and at 2).
#include "base/fonts.h"
#include "base/navigator.h"
#include "base/geometry.h"
#include "cases/answer_box.h"
#include "cases/case_screen.h"
#include "catalogue/case_catalogue.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

TEST(TextFit, EveryTextShowsWholeInItsBox)
{
    installFontSubstitutions();
    AnswerBox analysis;
    AnswerBox wide;
    analysis.resize(twipsToPixels(4095), twipsToPixels(2175));
    wide.resize(twipsToPixels(8800), twipsToPixels(2175));
    analysis.show();
    wide.show();
    int checked = 0;
    for (const CaseRecord &record : caseCatalogue()) {
        for (CaseItem item : kAllCaseItems) {
            const bool panelWide = item == CaseItem::CAUSE || item == CaseItem::TREAT;
            AnswerBox &box = panelWide ? wide : analysis;
            const std::string_view text = record.text(item);
            box.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            EXPECT_TRUE(box.showsWhole()) << "case " << record.number << ", " << caseItemName(item) << ": "
                                          << textKeyName(record.textKey(item));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 27 * 12);
    RecordProperty("scale", std::to_string(analysis.devicePixelRatioF()));
}

// The same on the real screens, clicked through as a student would: the box where each button puts
// it, and the title whole in its label.
TEST(TextFit, EveryTextShowsWholeOnItsCaseScreen)
{
    installFontSubstitutions();
    StillNavigator navigator;
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        CaseScreen screen(navigator, record);
        screen.show();
        QLabel *title = screen.titleLabel();
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
        for (const ButtonEffect &effect : kButtonEffects) {
            screen.button(effect.item)->click();
            EXPECT_TRUE(screen.answerBox()->showsWhole()) << caseItemName(effect.item);
        }
    }
}

// Every character of the titles and the texts has a glyph in the answer box's face or its fallbacks,
// so none shows as a box.
TEST(TextFit, EveryCharacterHasAGlyph)
{
    installFontSubstitutions();
    std::vector<QFontMetrics> faces;
    for (const QString &family : QFont::substitutes(kSongti))
        faces.emplace_back(QFont(family));
    ASSERT_FALSE(faces.empty());
    const auto missing = [&](std::string_view text) {
        QString absent;
        for (const char32_t c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4())
            if (std::none_of(faces.begin(), faces.end(), [c](const QFontMetrics &m) { return m.inFontUcs4(c); }))
                absent += QString::fromUcs4(&c, 1);
        return absent.toStdString();
    };
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        EXPECT_EQ(missing(record.title), "");
        for (CaseItem item : kAllCaseItems)
            EXPECT_EQ(missing(record.text(item)), "") << caseItemName(item);
    }
}

TEST(TextFit, TheCheckNoticesAnOverlongText)
{
    installFontSubstitutions();
    AnswerBox box;
    box.resize(twipsToPixels(4095), twipsToPixels(2175));
    box.show();
    box.setPlainText(QString(200, QChar(0x5FC3))); // 心 × 200
    EXPECT_FALSE(box.showsWhole());
}

} // namespace
