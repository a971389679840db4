#include "lastwindowwatcher.h"
#include "mainwindow.h"
#include "xcbglintegration.h"

#include <QApplication>

// Starts the application and shows its main window.
int main(int argc, char *argv[])
{
    // Before the application object exists, as required.
    skipXcbGlIntegration();
    QApplication app(argc, argv);
    LastWindowWatcher lastWindowWatcher;
    MainWindow window;
    window.show();
    return app.exec();
}
