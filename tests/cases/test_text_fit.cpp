// Every teaching text shows whole in the answer box that shows it, at the display scale this test
// runs with (CTest runs it at 1 and at 2).
#include "base/fonts.h"
#include "base/geometry.h"
#include "cases/answer_box.h"
#include "catalogue/case_catalogue.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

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
