// How long a click on a command button takes to put its five bytes on the line: from
// QTest::mouseClick on the real button of a connected main window to the bytes readable at the
// device end of a pseudo-terminal.

#include "mainwindow.h"
#include "settingsdialog.h"

#include "ptydevice.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Clicks whose times are kept; the warm-up clicks before them are checked the same way but their
// times are dropped, so the loop below runs 1020 times.
constexpr int clicks = 1000;
constexpr int warmUpClicks = 20;

// The program writes a debug line per click; printing 1,000 of them would bury the figures.
void dropDebugMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only debug messages are dropped; warnings and worse still reach stderr with their category.
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s: %s\n", context.category, qPrintable(text));
}

// Connects the way a user would: Configure opens the settings dialog, which is looked up among the
// top-level widgets (the last match wins) and must become active; then the port name is typed into
// the box's "Custom" entry, Apply is clicked and Connect is triggered.
bool connectThroughSettings(MainWindow &window, const QString &portName)
{
    window.findChild<QAction *>("actionConfigure")->trigger();
    SettingsDialog *dialog = nullptr;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *candidate = qobject_cast<SettingsDialog *>(widget))
            dialog = candidate;
    }
    if (!dialog || !QTest::qWaitForWindowActive(dialog))
        return false;
    auto *portBox = dialog->findChild<QComboBox *>("serialPortInfoListBox");
    portBox->setCurrentIndex(portBox->findText("Custom"));
    // Without a line edit the port name cannot be typed, so the connection is given up.
    if (!portBox->lineEdit())
        return false;
    QTest::keyClicks(portBox->lineEdit(), portName);
    QTest::mouseClick(dialog->findChild<QPushButton *>("applyButton"), Qt::LeftButton);
    window.findChild<QAction *>("actionConnect")->trigger();
    auto *port = window.findChild<QSerialPort *>();
    // Only an open port on the window counts as connected; the dialog having been applied is not
    // enough.
    return port && port->isOpen();
}

// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double> &sorted, double p)
{
    // For 1000 sorted values and p = 99 the rank is ceil(990) = 990, so index 989 is returned; the
    // max keeps p = 0 at the first element instead of index -1.
    const auto rank = static_cast<size_t>(std::ceil(p / 100.0 * double(sorted.size())));
    return sorted.at(std::max<size_t>(rank, 1) - 1);
}

double median(const std::vector<double> &sorted)
{
    const size_t n = sorted.size();
    // With 1000 values n is even, so the result is the mean of indices 499 and 500.
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs without a display by default; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(dropDebugMessages);

    PtyDevice device;
    if (!device.isOpen()) {
        std::fprintf(stderr, "clicks: no pseudo-terminal\n");
        return 1;
    }
    MainWindow window;
    window.show();
    // Puts the first tab in front before the window is waited for and connected.
    window.findChild<QTabWidget *>("tabWidget")->setCurrentIndex(0);
    if (!QTest::qWaitForWindowExposed(&window)
        || !connectThroughSettings(window, device.portName())) {
        std::fprintf(stderr, "clicks: could not connect to %s\n", qPrintable(device.portName()));
        return 1;
    }

    auto *button = window.findChild<QPushButton *>("pushButton_05");
    const QByteArray expected("G07g\n");
    std::vector<double> micros;
    micros.reserve(clicks);
    QElapsedTimer timer;
    for (int i = 0; i < warmUpClicks + clicks; ++i) {
        // Each time covers both the simulated click and the read of expected.size() bytes at the
        // device end.
        timer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        const QByteArray got = device.read(expected.size());
        const qint64 ns = timer.nsecsElapsed();
        // Any wrong or short reply ends the run, warm-up clicks included, with the bytes that did
        // arrive shown in hex.
        if (got != expected) {
            std::fprintf(stderr, "clicks: click %d gave \"%s\"\n", i, got.toHex(' ').constData());
            return 1;
        }
        if (i >= warmUpClicks)
            micros.push_back(double(ns) / 1000.0);
    }
    // Bytes still waiting after the last click mean some click wrote more than the five expected.
    if (!device.readAll().isEmpty()) {
        std::fprintf(stderr, "clicks: more bytes than clicks\n");
        return 1;
    }

    // Sorting is required because percentile and median both index into sorted input.
    std::sort(micros.begin(), micros.end());
    std::printf("click to five bytes at the device, %d clicks: median %.1f us, 99th percentile "
                "%.1f us\n",
                clicks, median(micros), percentile(micros, 99));
    return 0;
}
