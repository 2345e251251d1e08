#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One copy of the program per user and display. The first copy listens on a local socket; a
// second start finds it there, asks it to bring its window to the front, and ends. A socket left
// by a copy that died is taken over.

// The socket's name for user `uid` on the display of Qt's platform `platform` (the environment's
// DISPLAY for X11, WAYLAND_DISPLAY for Wayland). Empty on a platform whose windows no one else
// sees (offscreen, minimal): there every copy runs on its own.
QString singleCopyName(unsigned uid, const QString &platform, const QString &x11Display,
                       const QString &waylandDisplay);
// The name for this process: its user, its platform and the environment's displays.
QString singleCopyNameHere();
// Where the socket named `name` lies: in the user's runtime folder (XDG_RUNTIME_DIR), else in the
// folder for temporary files.
QString singleCopyPath(const QString &name);

class SingleCopy final : public QObject {
public:
    // Needs a QCoreApplication. An empty name: no socket, this copy runs on its own.
    explicit SingleCopy(const QString &name);
    ~SingleCopy() override;

    // Whether a copy already runs here; if so, it has been asked to come to the front. Otherwise
    // this copy now listens, and calls `raise` whenever a later start asks.
    bool handOverToRunningCopy(std::function<void()> raise);

private:
    bool askRunningCopy();

    QString m_path;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_raise;
};
