#include "base/qt_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// The test hook: a folder in place of Qt's, empty or missing to run the program without the file.
constexpr char kTestFolderVariable[] = "QUORVEL_TEST_TRANSLATIONS_DIR";

struct Loaded {
    QPointer<QCoreApplication> app; // the application it was tried for
    bool chinese = false;
};

} // namespace

QString qtTranslationsFolder()
{
    if (qEnvironmentVariableIsSet(kTestFolderVariable))
        return qEnvironmentVariable(kTestFolderVariable);
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool useChineseQtTexts()
{
    static Loaded loaded;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || loaded.app == app)
        return loaded.chinese;
    loaded = {app, false};
    // The exact file: QTranslator would otherwise fall back to a shorter name (qtbase.qm).
    const QString file = QDir(qtTranslationsFolder()).filePath(QStringLiteral("qtbase_zh_CN.qm"));
    if (!QFileInfo(file).isFile())
        return false;
    auto *translator = new QTranslator(app);
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    loaded.chinese = true;
    return true;
}
