#pragma once

#include <QString>

// Qt's own texts in Chinese: the print dialog's and the file dialog's labels and buttons, a message
// box's standard buttons, the menus Qt gives text boxes. They come from Qt's translation
// qtbase_zh_CN.qm in Qt's translations folder (QLibraryInfo::TranslationsPath; Debian's
// qt6-translations-l10n), loaded the first time one of them is about to show, so that start-up
// reads nothing more. Without the file Qt's texts stay in English and nothing is said.
//
// For tests of the whole program only, QUORVEL_TEST_TRANSLATIONS_DIR in the environment names the
// folder to look in instead of Qt's; users never need it.

// Loads the translation once per application and installs it; later calls return at once. True
// when Qt's texts are in Chinese. Needs a QCoreApplication.
bool useChineseQtTexts();

// The folder the translation is looked for in.
QString qtTranslationsFolder();
