// The name a copy of the program listens by: one per user and display. Two starts are the same
// copy exactly when their names agree; the starts themselves are in tests/walk/desktop.sh.

#include "app/single_copy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

TEST(SingleCopyName, OneNamePerUserAndDisplay)
{
    const QString x11 = QStringLiteral("xcb"), wayland = QStringLiteral("wayland");
    const struct {
        unsigned uid;
        QString platform, display, waylandDisplay, name;
    } rows[] = {
        {1000, x11, ":0", "", "quorvel-1000-x11:0"},
        {1000, x11, ":0.0", "wayland-0", "quorvel-1000-x11:0"}, // the screen is no part of the display
        {1000, x11, ":0.1", "", "quorvel-1000-x11:0"},
        {1000, x11, ":1", "", "quorvel-1000-x11:1"},
        {1001, x11, ":0", "", "quorvel-1001-x11:0"},
        {0, x11, ":10", "", "quorvel-0-x11:10"},
        {1000, x11, "localhost:10.0", "", "quorvel-1000-x11localhost:10"},
        {1000, x11, "/tmp/launch-a/org.x:0", "", "quorvel-1000-x11_tmp_launch-a_org.x:0"},
        {1000, x11, "", "", "quorvel-1000-x11:0"},
        {1000, wayland, ":0", "wayland-1", "quorvel-1000-wayland:wayland-1"},
        {1000, wayland, "", "", "quorvel-1000-wayland:wayland-0"},
        {1000, QStringLiteral("wayland-egl"), "", "wayland-0", "quorvel-1000-wayland:wayland-0"},
        // Windows no one else sees: every copy on its own.
        {1000, QStringLiteral("offscreen"), ":0", "wayland-0", ""},
        {1000, QStringLiteral("minimal"), ":0", "", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE((row.platform + QLatin1Char(' ') + row.display + QLatin1Char(' ') + row.waylandDisplay).toStdString());
        EXPECT_EQ(singleCopyName(row.uid, row.platform, row.display, row.waylandDisplay), row.name);
    }
}

TEST(SingleCopyName, TheSocketLiesInTheUsersRuntimeFolderElseWithTheTemporaryFiles)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
    EXPECT_EQ(singleCopyPath(QStringLiteral("quorvel-7-x11:3")), folder.path() + QStringLiteral("/quorvel-7-x11:3"));
    qputenv("XDG_RUNTIME_DIR", (folder.path() + QStringLiteral("/missing")).toLocal8Bit());
    EXPECT_EQ(singleCopyPath(QStringLiteral("n")), QDir::tempPath() + QStringLiteral("/n"));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(singleCopyPath(QStringLiteral("n")), QDir::tempPath() + QStringLiteral("/n"));
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace
