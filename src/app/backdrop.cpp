#include "app/backdrop.h"

#include "app/screen_set.h"
#include "app/taskbar_skip.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

Backdrop::Backdrop(ScreenSet &screens)
    : QWidget(nullptr, Qt::Window | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_screens(screens), m_openTitleTimer(screens.clock().makeTimer("open title", 1, [this] { openTitle(); }))
{
    setObjectName(QStringLiteral("Form28"));
    setWindowTitle(QStringLiteral("Form28"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setEnabled(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // Covers the whole display by its geometry, not by the full-screen state, which window
    // managers stack above other windows.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

void Backdrop::startUp()
{
    showBehind();
    m_openTitleTimer->start();
}

void Backdrop::showBehind()
{
    if (isVisible())
        return;
    show();
    lower();
}

void Backdrop::openTitle()
{
    m_openTitleTimer->stop();
    m_screens.arrive(ScreenId::title());
}

void Backdrop::closeEvent(QCloseEvent *event)
{
    // The backdrop stays until the program ends.
    if (!m_screens.isEnding())
        event->ignore();
}

void Backdrop::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Every show maps the window anew (a minimised screen hides the backdrop), and the window
    // manager forgets a hidden window's states: they are given again each time.
    markSkipTaskbarBeforeMap(this);
    QMetaObject::invokeMethod(
        this, [this] {
            if (isVisible())
                askSkipTaskbarOfManager(this);
        },
        Qt::QueuedConnection);
}
