#include "app/single_copy.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

#include <unistd.h>

namespace {

constexpr int kConnectMs = 2000;
constexpr int kLockMs = 10000;
// The running copy answers once its event loop runs; a sound played to its end holds it up for
// as long as the sound lasts.
constexpr int kAnswerMs = 5000;
constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";

// ":0" and ":0.0" are one display: the screen number after the dot is no part of it.
QString withoutScreen(QString display)
{
    static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
    return display.replace(screen, QStringLiteral("\\1"));
}

} // namespace

QString singleCopyName(unsigned uid, const QString &platform, const QString &x11Display,
                       const QString &waylandDisplay)
{
    QString display;
    if (platform == QLatin1String("xcb"))
        display = QStringLiteral("x11") + withoutScreen(x11Display.isEmpty() ? QStringLiteral(":0") : x11Display);
    else if (platform.startsWith(QLatin1String("wayland")))
        display = QStringLiteral("wayland:") + (waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay);
    else
        return {};
    // A display may be named by a path (a socket of its own); the name must stay one file name.
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("quorvel-%1-%2").arg(uid).arg(display);
}

QString singleCopyNameHere()
{
    return singleCopyName(static_cast<unsigned>(::getuid()), QGuiApplication::platformName(),
                          qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
}

QString singleCopyPath(const QString &name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return folder + QLatin1Char('/') + name;
}

SingleCopy::SingleCopy(const QString &name) : m_path(name.isEmpty() ? QString() : singleCopyPath(name)) {}

SingleCopy::~SingleCopy() = default;

bool SingleCopy::handOverToRunningCopy(std::function<void()> raise)
{
    if (m_path.isEmpty())
        return false;
    // Two starts at once: one listens, the other then finds it. A lock that cannot be had in time
    // is passed by: at worst two copies run, as before.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.tryLock(kLockMs);
    if (askRunningCopy())
        return true;
    // No copy answered: whatever lies at the path was left by one that died.
    QLocalServer::removeServer(m_path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // Without its socket this copy still runs; only a later start will not find it.
        qWarning("quorvel: cannot listen on %s: %s", qPrintable(m_path), qPrintable(m_server->errorString()));
        return false;
    }
    m_raise = std::move(raise);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kRaise && m_raise)
                    m_raise();
                socket->write(kRaised);
                socket->flush();
            });
        }
    });
    return false;
}

bool SingleCopy::askRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    // A copy answered: it runs, whatever becomes of the request.
    socket.write(kRaise);
    socket.waitForBytesWritten(kConnectMs);
    // The answer only tells that the window is up.
    while (!socket.canReadLine() && socket.waitForReadyRead(kAnswerMs)) {
    }
    socket.disconnectFromServer();
    return true;
}
