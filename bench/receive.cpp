// Streams text through a pseudo-terminal into the main window, connected the way a user
// connects, and prints, next to a bare QTextBrowser fed the same way, how fast the text is shown
// and what that costs; then how text without line ends behaves as it grows, and how long the
// program takes to show its window under X against a bare QMainWindow.
//
// Every measurement runs in a process of its own (this program, started again with --child), so
// that none inherits another's heap, caches or windows. Text counts as shown once the view's
// document holds it: the program may insert later than it reads.

#include "lastwindowwatcher.h"
#include "mainwindow.h"
#include "settingsdialog.h"
#include "xcbglintegration.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr qint64 mebibyte = 1024 * 1024;
constexpr int lineLength = 80;
constexpr qint64 floodSize = 10 * mebibyte;
constexpr int floodRounds = 3;
constexpr double pacedRate = 921600 / 10; // bytes per second at 921600 baud, 8N1
constexpr int pacedSeconds = 10;
constexpr qint64 piece = 16 * 1024;
constexpr qint64 marks[] = {16 * 1024, 64 * 1024, 256 * 1024};
constexpr int startupRounds = 9;
constexpr int waitMs = 10 * 60 * 1000;

const QString childFlag = QStringLiteral("--child");

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double residentMebibytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / double(mebibyte);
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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

// size bytes of unit repeated, cut off at size: no line end anywhere.
QByteArray repeated(const QByteArray &unit, qint64 size)
{
    QByteArray text;
    text.reserve(int(size + unit.size()));
    while (text.size() < size)
        text.append(unit);
    text.truncate(int(size));
    return text;
}

// Figures go to the parent as "name value" lines.
void report(const char *name, double value)
{
    std::printf("%s %.6g\n", name, value);
    std::fflush(stdout);
}

int fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 1;
}

// A pseudo-terminal pair; the slave end stays open here as well, so that the line is not hung
// up when the receiver closes its end.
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
// paced at a given rate one line per write.
class Writer
{
public:
    Writer(int fd, QByteArray bytes, double bytesPerSecond = 0)
        : data(std::move(bytes))
        , thread([this, fd, bytesPerSecond] { run(fd, bytesPerSecond); })
    {
    }
    ~Writer()
    {
        if (thread.joinable())
            thread.join();
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Waits until everything is written; when the last write began.
    Clock::time_point finish()
    {
        thread.join();
        return lastWrite;
    }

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
            lastWrite = Clock::now();
            const ssize_t n = ::write(fd, data.constData() + done, size_t(size));
            if (n < 0)
                break;
            done += n;
        }
    }

    QByteArray data;
    Clock::time_point lastWrite;
    std::thread thread;
};

qint64 shownCharacters(const QTextDocument *document)
{
    return document->characterCount() - 1;
}

// Runs the event loop until the document holds count characters; false if it did not within
// waitMs. at is when it first did.
bool waitUntilShown(QTextDocument *document, qint64 count, Clock::time_point *at)
{
    QEventLoop loop;
    bool shown = false;
    const auto check = [&] {
        if (!shown && shownCharacters(document) >= count) {
            shown = true;
            *at = Clock::now();
            loop.quit();
        }
    };
    QObject::connect(document, &QTextDocument::contentsChanged, &loop, check);
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    check();
    if (!shown)
        loop.exec();
    return shown;
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A shown text view that receives from a pseudo-terminal.
class Receiver
{
public:
    virtual ~Receiver() = default;
    virtual QTextBrowser *view() = 0;
    virtual bool isConnected() const = 0;
};

// The program's window on its "Msg" page; its text view.
QTextBrowser *showOnMsgPage(MainWindow &window)
{
    window.show();
    window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    return window.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
}

// The program's main window, connected to the pseudo-terminal through the settings dialog and
// the Connect action.
class ProgramReceiver : public Receiver
{
public:
    explicit ProgramReceiver(const QString &portName)
    {
        textBrowser = showOnMsgPage(window);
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

    QTextBrowser *view() override { return textBrowser; }
    bool isConnected() const override { return textBrowser && port && port->isOpen(); }

private:
    MainWindow window;
    QTextBrowser *textBrowser = nullptr;
    QSerialPort *port = nullptr;
};

// A QTextBrowser with the form's font size and the program's view size, shown, fed by a port of
// its own: each read goes in as it comes.
class BareReceiver : public Receiver
{
public:
    BareReceiver(const QString &portName, const QSize &size)
    {
        QFont font = browser.font();
        font.setPointSize(10);
        browser.setFont(font);
        browser.resize(size);
        browser.show();
        QObject::connect(&port, &QIODevice::readyRead, &browser,
                         [this] { browser.insertPlainText(QString::fromUtf8(port.readAll())); });
        port.setPortName(portName);
        port.open(QIODevice::ReadWrite);
    }

    QTextBrowser *view() override { return &browser; }
    bool isConnected() const override { return port.isOpen(); }

private:
    QTextBrowser browser;
    QSerialPort port;
};

// A flood of lines: the rate at which they are shown, and the memory they take.
int flood(Receiver &receiver, const Pty &pty)
{
    const QByteArray text = textLines(floodSize);
    const double megabytes = double(text.size()) / mebibyte;
    const double residentBefore = residentMebibytes();
    const Clock::time_point start = Clock::now();
    Clock::time_point shownAt;
    Writer writer(pty.master, text);
    if (!waitUntilShown(receiver.view()->document(), text.size(), &shownAt))
        return fail(QStringLiteral("flood: not all shown in time"));
    writer.finish();
    report("rate", megabytes / secondsBetween(start, shownAt));
    report("memory", (residentMebibytes() - residentBefore) / megabytes);
    return 0;
}

// Lines at 921600 baud: the CPU time they cost, and how late the last one is shown.
int paced(Receiver &receiver, const Pty &pty)
{
    const QByteArray text = textLines(qint64(pacedRate * pacedSeconds));
    const double streamSeconds = double(text.size()) / pacedRate;
    const double threadBefore = cpuSeconds(RUSAGE_THREAD);
    const double processBefore = cpuSeconds(RUSAGE_SELF);
    Clock::time_point shownAt;
    Writer writer(pty.master, text, pacedRate);
    if (!waitUntilShown(receiver.view()->document(), text.size(), &shownAt))
        return fail(QStringLiteral("paced: not all shown in time"));
    const double threadCpu = cpuSeconds(RUSAGE_THREAD) - threadBefore;
    const double processCpu = cpuSeconds(RUSAGE_SELF) - processBefore;
    const Clock::time_point lastWrite = writer.finish();
    report("threadCpu", threadCpu / streamSeconds);
    report("processCpu", processCpu / streamSeconds);
    report("lag", secondsBetween(lastWrite, shownAt) * 1000);
    return 0;
}

struct LinelessText
{
    const char *name;
    const char *label;
    QByteArray unit;
};

const LinelessText linelessTexts[] = {
    {"words", "words",
     "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "},
    {"letter", "one letter repeated", "x"},
};

QString linelessFigure(const LinelessText &kind, qint64 mark)
{
    return QStringLiteral("%1%2").arg(QLatin1String(kind.name)).arg(mark / 1024);
}

// Text without line ends, into the program: the time to show 16 KB more once the view holds
// each mark. The view is filled up to a mark in one insert of its own: through the port, the
// repeated letter alone would take many minutes to get there.
int withoutLineEnds()
{
    for (const LinelessText &kind : linelessTexts) {
        Pty pty;
        ProgramReceiver receiver(pty.path);
        if (!receiver.isConnected())
            return fail(QStringLiteral("could not connect to %1").arg(pty.path));
        QTextDocument *document = receiver.view()->document();
        for (qint64 mark : marks) {
            QTextCursor end(document);
            end.movePosition(QTextCursor::End);
            end.insertText(
                QString::fromLatin1(repeated(kind.unit, mark - shownCharacters(document))));
            // Lets the view finish with the fill: its scroll bar, its repaint.
            runEventLoopFor(100);

            const Clock::time_point start = Clock::now();
            Clock::time_point shownAt;
            Writer writer(pty.master, repeated(kind.unit, piece));
            if (!waitUntilShown(document, mark + piece, &shownAt))
                return fail(QStringLiteral("%1 at %2: not shown in time").arg(kind.name).arg(mark));
            writer.finish();
            report(qPrintable(linelessFigure(kind, mark)), secondsBetween(start, shownAt) * 1000);
        }
    }
    return 0;
}

// Shows the window, and once it is exposed and drawn reports the resident memory.
class ShownReporter : public QObject
{
public:
    explicit ShownReporter(QWidget &window)
    {
        window.show();
        window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Queued, so that the window has drawn itself for the expose first.
            QMetaObject::invokeMethod(
                this,
                [] {
                    report("memory", residentMebibytes());
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

int startupChild(int argc, char *argv[], const QString &subject)
{
    if (subject == QLatin1String("program")) {
        // As main does.
        skipXcbGlIntegration();
        QApplication app(argc, argv);
        LastWindowWatcher lastWindowWatcher;
        MainWindow window;
        ShownReporter reporter(window);
        return app.exec();
    }
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(333, 559);
    window.setWindowTitle(QStringLiteral("Quarvel"));
    ShownReporter reporter(window);
    return app.exec();
}

// --child PART SUBJECT [WIDTHxHEIGHT]
int child(int argc, char *argv[])
{
    const QString part = QString::fromLocal8Bit(argv[2]);
    const QString subject = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (part == QLatin1String("startup"))
        return startupChild(argc, argv, subject);

    QApplication app(argc, argv);
    if (part == QLatin1String("lineless"))
        return withoutLineEnds();

    Pty pty;
    std::unique_ptr<Receiver> receiver;
    if (subject == QLatin1String("program")) {
        receiver = std::make_unique<ProgramReceiver>(pty.path);
    } else {
        const QStringList size = QString::fromLocal8Bit(argc > 4 ? argv[4] : "").split('x');
        receiver = std::make_unique<BareReceiver>(
            pty.path, QSize(size.value(0).toInt(), size.value(1).toInt()));
    }
    if (!receiver->isConnected())
        return fail(QStringLiteral("could not connect to %1").arg(pty.path));
    return part == QLatin1String("flood") ? flood(*receiver, pty) : paced(*receiver, pty);
}

using Figures = QMap<QString, double>;

Figures parseFigures(const QByteArray &output)
{
    Figures figures;
    const QList<QByteArray> lines = output.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2)
            figures.insert(QString::fromLatin1(words[0]), words[1].toDouble());
    }
    return figures;
}

// Waits for a child that should be ending; true if it ended well, else what it said goes to
// stderr.
bool endedWell(QProcess &process, int ms, const QStringList &arguments)
{
    const bool finished = process.waitForFinished(ms);
    if (!finished)
        process.kill();
    process.waitForFinished();
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(arguments.join(' ')),
                 process.readAllStandardError().constData());
    return false;
}

// Runs this program with --child and the arguments; the figures it printed, or none if it
// failed.
Figures runChild(const QStringList &arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), QStringList {childFlag} + arguments);
    if (!endedWell(process, waitMs + 60 * 1000, arguments))
        return {};
    return parseFigures(process.readAllStandardOutput());
}

// Starts the start-up child under X: the wall time until its first line, which says its window
// is shown, and the resident memory it gave then.
Figures startOnce(const QString &subject)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QStringList arguments {childFlag, QStringLiteral("startup"), subject};
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray output;
    while (!output.contains('\n') && process.waitForReadyRead(10000))
        output += process.readAllStandardOutput();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!endedWell(process, 10000, arguments))
        return {};
    Figures figures = parseFigures(output);
    if (figures.contains(QStringLiteral("memory")))
        figures.insert(QStringLiteral("time"), ms);
    return figures;
}

// The median of each figure over the runs; a figure missing from any run is missing.
Figures medians(const std::vector<Figures> &runs)
{
    Figures result;
    if (runs.empty())
        return result;
    const QStringList names = runs.front().keys();
    for (const QString &name : names) {
        std::vector<double> values;
        for (const Figures &run : runs) {
            if (run.contains(name))
                values.push_back(run.value(name));
        }
        if (values.size() == runs.size())
            result.insert(name, median(values));
    }
    return result;
}

struct Sides
{
    Figures program;
    Figures bare;
};

// Runs the program's side and the bare side in turn, each round in the other order, so that
// a drift of the machine's speed falls on both; the medians of each side.
Sides compare(int rounds, const std::function<Figures(const QString &subject)> &run)
{
    std::vector<Figures> program;
    std::vector<Figures> bare;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (round % 2 == 0))
                program.push_back(run(QStringLiteral("program")));
            else
                bare.push_back(run(QStringLiteral("bare")));
        }
    }
    return {medians(program), medians(bare)};
}

constexpr double missing = -1;

double figure(const Figures &figures, const QString &name)
{
    return figures.value(name, missing);
}

void printHeading(const char *a, const char *b, const char *c)
{
    std::printf("  %-46s%10s%10s%10s\n", "", a, b, c);
}

void printCell(double value, const char *format)
{
    if (value == missing)
        std::printf("%10s", "-");
    else
        std::printf(format, value);
}

void endRow()
{
    std::printf("\n");
    std::fflush(stdout);
}

// A label, then each figure in the format given, or "-" for a missing one.
void printRow(const char *label, const std::vector<double> &values, const char *format)
{
    std::printf("  %-46s", label);
    for (double value : values)
        printCell(value, format);
    endRow();
}

// The program's figure, the bare one's, and program / bare unless told not to.
void printComparison(const char *label, const Sides &sides, const QString &name, const char *format,
                     bool withRatio = true)
{
    const double program = figure(sides.program, name);
    const double bare = figure(sides.bare, name);
    std::printf("  %-46s", label);
    printCell(program, format);
    printCell(bare, format);
    if (withRatio)
        printCell(program != missing && bare > 0 ? program / bare : missing, "%10.3f");
    endRow();
}

// The size of the program's text view, on its "Msg" page, in a window as it first shows.
QSize programViewSize()
{
    MainWindow window;
    QTextBrowser *view = showOnMsgPage(window);
    runEventLoopFor(100);
    return view->size();
}

void receiving()
{
    const QSize size = programViewSize();
    const QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const auto measure = [&](const QString &part, int rounds) {
        return compare(rounds, [&](const QString &subject) {
            return runChild({part, subject, sizeText});
        });
    };

    std::printf("Received text, platform %s: the program's window on \"Msg\" against a bare "
                "QTextBrowser\n(point size 10, %s, shown) reading a port of its own; medians of "
                "%d runs for the flood\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(sizeText), floodRounds);
    printHeading("program", "bare", "ratio");
    const Sides flooded = measure(QStringLiteral("flood"), floodRounds);
    const QByteArray floodLabel = QStringLiteral("flood of %1-byte lines (%2 MiB), MiB/s")
                                      .arg(lineLength)
                                      .arg(floodSize / mebibyte)
                                      .toLatin1();
    printComparison(floodLabel.constData(), flooded, QStringLiteral("rate"), "%10.3f");
    printComparison("resident memory, MiB per MiB shown", flooded, QStringLiteral("memory"),
                    "%10.3f");
    const Sides paced = measure(QStringLiteral("paced"), 1);
    const QByteArray pacedLabel = QStringLiteral("%1 B/s for %2 s: CPU s/s, window's thread")
                                      .arg(pacedRate)
                                      .arg(pacedSeconds)
                                      .toLatin1();
    printComparison(pacedLabel.constData(), paced, QStringLiteral("threadCpu"), "%10.3f");
    printComparison("  CPU s/s, whole process", paced, QStringLiteral("processCpu"), "%10.3f");
    printComparison("  last byte written to shown, ms", paced, QStringLiteral("lag"), "%10.2f",
                    false);

    std::printf("Text without line ends, into the program: ms to show 16 KiB more once the view "
                "holds\n");
    printHeading("16 KiB", "64 KiB", "256 KiB");
    const Figures lineless = runChild({QStringLiteral("lineless")});
    for (const LinelessText &kind : linelessTexts) {
        std::vector<double> values;
        for (qint64 mark : marks)
            values.push_back(figure(lineless, linelessFigure(kind, mark)));
        printRow(kind.label, values, "%10.1f");
    }
}

void startingUp()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("Start-up: needs an X display (DISPLAY is not set); skipped\n");
        return;
    }
    // Unmeasured, to have the files in the page cache.
    if (startOnce(QStringLiteral("program")).isEmpty()
        || startOnce(QStringLiteral("bare")).isEmpty()) {
        std::printf("Start-up: no window could be shown under X; skipped\n");
        return;
    }
    const Sides started = compare(startupRounds, startOnce);
    std::printf("Start-up under X, medians of %d runs: from starting the process to its window "
                "exposed and drawn\n",
                startupRounds);
    printHeading("program", "bare", "ratio");
    printComparison("time to window shown, ms", started, QStringLiteral("time"), "%10.1f");
    printComparison("resident memory then, MiB", started, QStringLiteral("memory"), "%10.1f");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && QString::fromLocal8Bit(argv[1]) == childFlag)
        return child(argc, argv);

    // The receiving parts run offscreen unless told otherwise; start-up asks for X itself.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    receiving();
    startingUp();
    return 0;
}
