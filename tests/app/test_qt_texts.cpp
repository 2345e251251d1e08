// Qt's own texts in Chinese: the print dialog of a case screen, the record's file dialog, the
// quiz's message box and the text boxes' menus, on the real screens, each suite in a process of
// its own so that each shows its dialog first; and the same screens with the translation missing.
#include "app/screen_set.h"
#include "base/fonts.h"
#include "base/qt_texts.h"
#include "cases/answer_box.h"
#include "cases/case_screen.h"
#include "clock/stepped_clock.h"
#include "quiz/quiz_screen.h"
#include "record/record_screen.h"
#include "title/title_screen.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "store/history_store.h"
#include "support/widget_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

bool waitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// A button's or a menu entry's text without its shortcut: "保存(&S)" and "&Save" read "保存" and
// "Save", "复制(&C)\tCtrl+C" reads "复制".
QString plain(const QString &text)
{
    static const QRegularExpression mark(QStringLiteral("\\(&.\\)|&|\\t.*"));
    return QString(text).remove(mark);
}

// The texts of a dialog's buttons that show one, or a menu's entries.
QStringList buttonTexts(const QWidget *dialog)
{
    QStringList texts;
    for (const QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            texts << plain(b->text());
    return texts;
}
QStringList entryTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << plain(a->text());
    return texts;
}
std::string shown(const QStringList &texts) { return texts.join(QLatin1Char('|')).toStdString(); }

// The program's screens over a history in a temporary folder, on a stepped clock.
class QtTextsTest : public testing::Test {
protected:
    QTemporaryDir dir;
    RecordingPlayer player;
    SteppedClock clock;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<ScreenSet> screens;

    void SetUp() override
    {
        installFontSubstitutions();
        sound::setPlayer(&player);
        store = std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("history.sqlite")));
        screens = std::make_unique<ScreenSet>(clock);
        screens->setHistory(store.get());
    }
    void TearDown() override
    {
        screens.reset();
        store.reset();
        sound::setPlayer(nullptr);
    }

    // Ctrl+P on case 5: the print dialog's buttons, the dialog closed again with Esc.
    QStringList printDialogButtons()
    {
        screens->arrive(ScreenId::caseScreen(5));
        auto &c = dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(5)));
        c.activateWindow();
        waitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &c; });
        press(Qt::Key_P, Qt::ControlModifier);
        auto *dialog = c.findChild<QPrintDialog *>();
        if (!dialog)
            return {};
        const QStringList texts = buttonTexts(dialog);
        dialog->reject();
        waitFor([&] { return c.findChild<QPrintDialog *>() == nullptr; });
        return texts;
    }

    // The record's export: the file dialog's buttons, the dialog cancelled.
    QStringList fileDialogButtons()
    {
        screens->arrive(ScreenId::record());
        auto &record = dynamic_cast<RecordScreen &>(screens->get(ScreenId::record()));
        QStringList texts;
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                texts = buttonTexts(dialog);
                dialog->reject();
            }
        });
        record.exportButton()->click();
        return texts;
    }

    // OK on the quiz with no option chosen: the message box's buttons, the box answered.
    QStringList quizMessageButtons()
    {
        screens->arrive(ScreenId::quiz());
        auto &quiz = dynamic_cast<QuizScreen &>(screens->get(ScreenId::quiz()));
        quiz.drawButton()->click();
        QStringList texts;
        QTimer::singleShot(0, [&] {
            if (auto *box = quiz.findChild<QMessageBox *>()) {
                texts = buttonTexts(box);
                box->button(QMessageBox::Ok)->click();
            }
        });
        quiz.okButton()->click();
        return texts;
    }

    // A right click in a case's answer box, or on the title's text box: the menu's entries, the
    // menu closed.
    QStringList answerBoxMenu()
    {
        screens->arrive(ScreenId::caseScreen(5));
        auto &c = dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(5)));
        c.button(CaseItem::P)->click();
        return menuOf(c.answerBox()->viewport());
    }
    QStringList titleTextMenu()
    {
        screens->arrive(ScreenId::title());
        return menuOf(dynamic_cast<TitleScreen &>(screens->get(ScreenId::title())).editionBox());
    }
    static QStringList menuOf(QWidget *widget)
    {
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &event);
        QMenu *menu = nullptr;
        waitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; });
        if (!menu)
            return {};
        const QStringList texts = entryTexts(menu);
        menu->close();
        return texts;
    }
};

// Before anything asks for it, nothing is loaded: Qt's texts are its own.
void expectNothingLoadedYet()
{
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

class WithTheTranslation : public QtTextsTest {
protected:
    void SetUp() override
    {
        // Debian's qt6-translations-l10n, which the program's package depends on.
        ASSERT_TRUE(QFileInfo(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                  .filePath(QStringLiteral("qtbase_zh_CN.qm")))
                        .isFile());
        QtTextsTest::SetUp();
        expectNothingLoadedYet();
    }
};

// Each of these suites runs in a process of its own: its dialog is the first, and loads the file.
class QtTextsPrintDialog : public WithTheTranslation {};
class QtTextsFileDialog : public WithTheTranslation {};
class QtTextsMessageBox : public WithTheTranslation {};
class QtTextsMenu : public WithTheTranslation {};
class QtTextsTitleMenu : public WithTheTranslation {};

TEST_F(QtTextsPrintDialog, ReadsInChinese)
{
    const QStringList texts = printDialogButtons();
    EXPECT_TRUE(texts.contains(QStringLiteral("打印"))) << shown(texts);
    EXPECT_TRUE(texts.contains(QStringLiteral("取消"))) << shown(texts);
    EXPECT_FALSE(texts.contains(QStringLiteral("Print"))) << shown(texts);
}

TEST_F(QtTextsFileDialog, ReadsInChinese)
{
    const QStringList texts = fileDialogButtons();
    EXPECT_TRUE(texts.contains(QStringLiteral("保存"))) << shown(texts);
    EXPECT_TRUE(texts.contains(QStringLiteral("取消"))) << shown(texts);
}

TEST_F(QtTextsMessageBox, ReadsInChinese)
{
    EXPECT_EQ(quizMessageButtons(), QStringList{QStringLiteral("确定")});
}

TEST_F(QtTextsMenu, ReadsInChinese)
{
    const QStringList texts = answerBoxMenu();
    EXPECT_TRUE(texts.contains(QStringLiteral("复制"))) << shown(texts);
    EXPECT_TRUE(texts.contains(QStringLiteral("全选"))) << shown(texts);
}

TEST_F(QtTextsTitleMenu, ReadsInChinese)
{
    const QStringList texts = titleTextMenu();
    EXPECT_TRUE(texts.contains(QStringLiteral("复制"))) << shown(texts);
    EXPECT_TRUE(texts.contains(QStringLiteral("全选"))) << shown(texts);
}

// The translations folder holds no file: the dialogs come in Qt's English, with no word said, and
// the program goes on as ever.
class QtTextsMissing : public QtTextsTest {
protected:
    static void SetUpTestSuite()
    {
        s_empty = new QTemporaryDir;
        qputenv("QUORVEL_TEST_TRANSLATIONS_DIR", QFile::encodeName(s_empty->path()));
    }
    static void TearDownTestSuite()
    {
        qunsetenv("QUORVEL_TEST_TRANSLATIONS_DIR");
        delete s_empty;
    }
    static inline QTemporaryDir *s_empty = nullptr;

    // What Qt or the program says, but the offscreen platform's notes on what it cannot do.
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (!message.startsWith(QLatin1String("This plugin does not support")))
            s_messages << message;
    }
    static inline QStringList s_messages;
};

TEST_F(QtTextsMissing, LeavesQtsTextsInEnglishAndSaysNothing)
{
    ASSERT_EQ(qtTranslationsFolder(), s_empty->path());
    const QtMessageHandler usual = qInstallMessageHandler(record);
    const QStringList print = printDialogButtons();
    const QStringList file = fileDialogButtons();
    const QStringList box = quizMessageButtons();
    const QStringList menu = answerBoxMenu();
    const QStringList titleMenu = titleTextMenu();
    qInstallMessageHandler(usual);

    EXPECT_FALSE(useChineseQtTexts());
    EXPECT_TRUE(print.contains(QStringLiteral("Print"))) << shown(print);
    EXPECT_TRUE(file.contains(QStringLiteral("Save"))) << shown(file);
    EXPECT_EQ(box, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(menu.contains(QStringLiteral("Copy"))) << shown(menu);
    EXPECT_TRUE(titleMenu.contains(QStringLiteral("Copy"))) << shown(titleMenu);
    EXPECT_TRUE(s_messages.isEmpty()) << shown(s_messages);
    // And the print dialog opens again as before.
    EXPECT_TRUE(printDialogButtons().contains(QStringLiteral("Print")));
}

} // namespace
