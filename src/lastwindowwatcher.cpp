#include "lastwindowwatcher.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

LastWindowWatcher::LastWindowWatcher(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool LastWindowWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && !checkPending && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow()) {
        // Decided later, from the event loop: a window may be hidden only to be shown again at
        // once, and while the program starts nothing is on screen yet.
        checkPending = true;
        QMetaObject::invokeMethod(this, &LastWindowWatcher::quitIfNoWindowVisible,
                                  Qt::QueuedConnection);
    }
    return false;
}

void LastWindowWatcher::quitIfNoWindowVisible()
{
    checkPending = false;
    // A minimised window still counts as visible.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.cbegin(), windows.cend(),
                     [](const QWidget *window) { return window->isVisible(); }))
        QCoreApplication::quit();
}
