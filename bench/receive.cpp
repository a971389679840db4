// Streams text through a pseudo-terminal into the main window, connected the way a user
// connects, and prints how fast the text is shown, what that costs, and how it behaves as the
// text grows. Run it with QT_QPA_PLATFORM=offscreen.

#include "mainwindow.h"
#include "settingsdialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr qint64 megabyte = 1024 * 1024;
constexpr int lineLength = 80;
constexpr int phaseTimeoutMs = 20 * 60 * 1000;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / double(megabyte);
}

double cpuSeconds(int who)
{
    rusage usage = {};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Lines of printable text, each ending in a line feed.
QByteArray textLines(qint64 size)
{
    QByteArray line(lineLength, ' ');
    for (int i = 0; i < lineLength - 1; ++i)
        line[i] = char('!' + i % 90);
    line[lineLength - 1] = '\n';
    QByteArray text;
    text.reserve(int(size));
    while (text.size() + lineLength <= size)
        text.append(line);
    return text;
}

// A pseudo-terminal pair; the slave end stays open here as well, so that the line is not hung
// up when the program closes its end.
class Pty
{
public:
    Pty()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    int master = -1;
    int slave = -1;
    QString path;
};

// Writes bytes to the device end from a thread of its own, as fast as the line takes them or
// paced at a given rate, and notes when the last byte went.
class Writer
{
public:
    Writer(int fd, QByteArray bytes, double bytesPerSecond = 0)
        : data(std::move(bytes))
        , thread([this, fd, bytesPerSecond] { run(fd, bytesPerSecond); })
    {
    }
    ~Writer() { thread.join(); }

    Clock::time_point lastWrite() const { return Clock::time_point(Clock::duration(last.load())); }

private:
    void run(int fd, double bytesPerSecond)
    {
        const Clock::time_point start = Clock::now();
        qint64 done = 0;
        while (done < data.size()) {
            qint64 size = data.size() - done;
            if (bytesPerSecond > 0) {
                size = qMin<qint64>(size, lineLength);
                std::this_thread::sleep_until(
                    start
                    + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(double(done) / bytesPerSecond)));
            }
            const ssize_t n = ::write(fd, data.constData() + done, size_t(size));
            if (n < 0)
                break;
            done += n;
        }
        last = Clock::now().time_since_epoch().count();
    }

    QByteArray data;
    std::atomic<Clock::rep> last {0};
    std::thread thread;
};

// The program's main window, shown on its "Msg" page and connected to the pseudo-terminal
// through the settings dialog and the Connect action.
class Session
{
public:
    explicit Session(const QString &portName)
    {
        window.show();
        window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
        view = window.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
        port = window.findChild<QSerialPort *>();

        SettingsDialog *dialog = nullptr;
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            if (auto *found = qobject_cast<SettingsDialog *>(widget))
                dialog = found;
        }
        window.findChild<QAction *>(QStringLiteral("actionConfigure"))->trigger();
        auto *portBox = dialog->findChild<QComboBox *>(QStringLiteral("serialPortInfoListBox"));
        portBox->setCurrentIndex(portBox->count() - 1); // "Custom"
        portBox->lineEdit()->setText(portName);
        dialog->findChild<QPushButton *>(QStringLiteral("applyButton"))->click();
        window.findChild<QAction *>(QStringLiteral("actionConnect"))->trigger();
    }

    bool isConnected() const { return view && port && port->isOpen(); }

    qint64 shownCharacters() const { return view->document()->characterCount() - 1; }

    // Runs the event loop until the view holds count characters; calls progress after each
    // read. False if that did not happen in time.
    bool waitUntilShown(qint64 count, const std::function<void(qint64)> &progress = {})
    {
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Connected after the window's own connection, so it runs after the text went in.
        const auto connection = QObject::connect(port, &QIODevice::readyRead, &loop, [&] {
            const qint64 shown = shownCharacters();
            if (progress)
                progress(shown);
            if (shown >= count)
                loop.quit();
        });
        if (shownCharacters() < count) {
            timeout.start(phaseTimeoutMs);
            loop.exec();
        }
        QObject::disconnect(connection);
        return shownCharacters() >= count;
    }

    MainWindow window;
    QTextBrowser *view = nullptr;
    QSerialPort *port = nullptr;
};

void bulk(qint64 size)
{
    const QByteArray text = textLines(size);
    const double megabytes = double(text.size()) / megabyte;

    // The ceiling: the same bytes read from a pseudo-terminal by nothing but read().
    double bareSeconds = 0;
    {
        Pty pty;
        termios raw = {};
        tcgetattr(pty.slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(pty.slave, TCSANOW, &raw);
        std::vector<char> buffer(65536);
        const Clock::time_point start = Clock::now();
        Writer writer(pty.master, text);
        qint64 received = 0;
        while (received < text.size()) {
            const ssize_t n = ::read(pty.slave, buffer.data(), buffer.size());
            if (n <= 0)
                break;
            received += n;
        }
        bareSeconds = secondsBetween(start, Clock::now());
    }

    Pty pty;
    Session session(pty.path);
    if (!session.isConnected()) {
        std::printf("could not connect to %s\n", qPrintable(pty.path));
        return;
    }
    const double residentBefore = residentMegabytes();
    const qint64 fifth = 5 * megabyte;
    Clock::time_point at5;
    Clock::time_point at15;
    const Clock::time_point start = Clock::now();
    bool shown = false;
    {
        Writer writer(pty.master, text);
        shown = session.waitUntilShown(text.size(), [&](qint64 count) {
            if (count >= fifth && at5 == Clock::time_point())
                at5 = Clock::now();
            if (count >= text.size() - fifth && at15 == Clock::time_point())
                at15 = Clock::now();
        });
    }
    const Clock::time_point end = Clock::now();
    if (!shown) {
        std::printf("%.0f MB of lines: not all shown within %d s\n", megabytes,
                    phaseTimeoutMs / 1000);
        return;
    }
    const double seconds = secondsBetween(start, end);
    const double residentAfter = residentMegabytes();

    std::printf("%.0f MB of text in %d-byte lines\n", megabytes, lineLength);
    std::printf("  shown in the window:       %8.2f MB/s (%.2f s)\n", megabytes / seconds, seconds);
    std::printf("  bare reader of a pty:      %8.2f MB/s (%.2f s)\n", megabytes / bareSeconds,
                bareSeconds);
    std::printf("  window / bare reader:      %8.4f\n", bareSeconds / seconds);
    std::printf("  cost per MB, first 5 MB:   %8.1f ms\n", secondsBetween(start, at5) * 1000 / 5);
    std::printf("  cost per MB, last 5 MB:    %8.1f ms\n", secondsBetween(at15, end) * 1000 / 5);
    std::printf("  resident memory growth:    %8.2f MB per MB shown (%.0f MB -> %.0f MB)\n",
                (residentAfter - residentBefore) / megabytes, residentBefore, residentAfter);
}

void paced(double bytesPerSecond, int seconds)
{
    const QByteArray text = textLines(qint64(bytesPerSecond * seconds));
    Pty pty;
    Session session(pty.path);
    if (!session.isConnected()) {
        std::printf("could not connect to %s\n", qPrintable(pty.path));
        return;
    }
    const double threadBefore = cpuSeconds(RUSAGE_THREAD);
    const double processBefore = cpuSeconds(RUSAGE_SELF);
    Clock::time_point shownAt;
    Clock::time_point lastWrite;
    bool shown = false;
    {
        Writer writer(pty.master, text, bytesPerSecond);
        shown = session.waitUntilShown(text.size());
        shownAt = Clock::now();
        const double threadCpu = cpuSeconds(RUSAGE_THREAD) - threadBefore;
        const double processCpu = cpuSeconds(RUSAGE_SELF) - processBefore;
        // The reader can only finish after the last write, but the writer notes its time only
        // once write() has returned; wait for that.
        while (writer.lastWrite() == Clock::time_point())
            std::this_thread::yield();
        lastWrite = writer.lastWrite();
        const double streamSeconds = double(text.size()) / bytesPerSecond;
        std::printf("%.0f bytes/s in %d-byte lines for %d s\n", bytesPerSecond, lineLength,
                    seconds);
        std::printf("  CPU per second of stream:  %8.3f s in the window's thread, %.3f s in the "
                    "whole process\n",
                    threadCpu / streamSeconds, processCpu / streamSeconds);
    }
    if (!shown) {
        std::printf("  not all shown within %d s\n", phaseTimeoutMs / 1000);
        return;
    }
    std::printf("  last byte written to shown: %7.2f ms\n",
                qMax(0.0, secondsBetween(lastWrite, shownAt)) * 1000);
}

void withoutLineEnds()
{
    constexpr qint64 piece = 16 * 1024;
    const QByteArray text(int(piece), 'x');
    Pty pty;
    Session session(pty.path);
    if (!session.isConnected()) {
        std::printf("could not connect to %s\n", qPrintable(pty.path));
        return;
    }
    std::printf("text without line ends, 16 KB at a time\n");
    qint64 total = 0;
    for (qint64 kilobytes : {16, 64, 256}) {
        // Fill up to the mark unmeasured, then measure the next 16 KB.
        while (total < kilobytes * 1024) {
            Writer writer(pty.master, text);
            total += piece;
            if (!session.waitUntilShown(total))
                return;
        }
        const Clock::time_point start = Clock::now();
        bool shown = false;
        {
            Writer writer(pty.master, text);
            total += piece;
            shown = session.waitUntilShown(total);
        }
        if (!shown) {
            std::printf("  not shown within %d s\n", phaseTimeoutMs / 1000);
            return;
        }
        std::printf("  16 KB added to %3lld KB:     %8.1f ms\n", kilobytes,
                    secondsBetween(start, Clock::now()) * 1000);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    bulk(20 * megabyte);
    paced(921600 / 10, 10);
    withoutLineEnds();
    return 0;
}
