#include "app/backdrop.h"

#include "app/screen_set.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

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
