/*
 * Checks the images compiled into the Qt resource collection. Each listed picture must resolve
 * before any application object exists, near-miss paths must not, and the collection must hold
 * nothing else. Each file must also be an uncompressed PNG of the stated size and colour type,
 * identical to its source on disk, and shown by the main window at the expected size. main()
 * performs the early lookups into a global hash before constructing QApplication, and the test
 * slots only read those results later. One MainWindow, built in initTestCase, serves every slot.
 */
#include "mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QResource>
#include <QSet>
#include <QStringList>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// One row of the picture table, read by main(), by collectionHoldsNothingElse and, through
// pictureTable, by every picture data function.
struct Picture
{
    const char *path;
    const char *user; // object name of the action or button that shows it
    // The pixel size that the PNG header must state.
    int width;
    int height;
    int colourType; // PNG: 6 truecolour with alpha, 2 truecolour
    // drawnSize demands that the drawn size fit inside this box and reach it on at least one side,
    // so 50x46 means full width but not necessarily full height.
    int drawnWidth; // the user draws it within this
    int drawnHeight;
};

// The paths also serve as row names in the data functions, so each must be unique.
const Picture pictures[] = {
    {":/images/connect.png", "actionConnect", 128, 128, 6, 36, 36},
    {":/images/disconnect.png", "actionDisconnect", 128, 128, 6, 36, 36},
    {":/images/settings.png", "actionConfigure", 128, 128, 6, 36, 36},
    {":/images/clear.png", "actionClear", 128, 128, 6, 36, 36},
    {":/images/application-exit.png", "actionQuit", 128, 128, 6, 36, 36},
    {":/images/mode/POWER.png", "pushButton_01", 54, 53, 2, 50, 50},
    {":/images/mode/reset.png", "pushButton_02", 57, 55, 2, 50, 50},
    {":/images/mode/A.png", "pushButton_03", 57, 54, 2, 50, 50},
    {":/images/mode/B.png", "pushButton_04", 58, 55, 2, 50, 50},
    {":/images/mode/Window Loop.png", "pushButton_05", 57, 55, 2, 50, 50},
    {":/images/mode/C.png", "pushButton_06", 58, 55, 2, 50, 50},
    {":/images/mode/D.png", "pushButton_07", 58, 55, 2, 50, 50},
    {":/images/mode/audio switch.png", "pushButton_08", 63, 61, 2, 50, 50},
    {":/images/mode/1x1.png", "pushButton_09", 56, 56, 2, 50, 46},
    {":/images/mode/2x2.png", "pushButton_10", 55, 56, 2, 50, 50},
    {":/images/mode/1x2.png", "pushButton_11", 56, 56, 2, 50, 50},
    {":/images/mode/1x3.png", "pushButton_12", 56, 56, 2, 50, 50},
    {":/images/mode/1x4.png", "pushButton_13", 56, 56, 2, 50, 50},
    {":/images/mode/2x1.png", "pushButton_14", 56, 56, 2, 50, 50},
    {":/images/mode/3x1.png", "pushButton_15", 56, 56, 2, 50, 44},
    {":/images/mode/4x1.png", "pushButton_16", 55, 56, 2, 50, 44},
    {":/images/mode/1.png", "pushButton_17", 58, 55, 2, 50, 44},
    {":/images/mode/2.png", "pushButton_18", 58, 55, 2, 50, 44},
    {":/images/mode/3.png", "pushButton_19", 57, 55, 2, 50, 50},
    {":/images/mode/4.png", "pushButton_20", 57, 55, 2, 50, 50},
    {":/images/mode/5.png", "pushButton_21", 58, 55, 2, 50, 50},
};

// Near misses of real paths: matching is exact, letter case and spaces included.
const char *const wrongPaths[] = {
    ":/images/mode/power.png",      ":/images/Connect.png",
    ":/Images/connect.png",         ":/images/mode/window loop.png",
    ":/images/mode/WindowLoop.png", ":/images/mode/audio_switch.png",
};

// The result of one early lookup, kept apart for existence and for opening so that each can be
// checked on its own.
struct Lookup
{
    bool exists = false;
    bool opens = false;
};

// Filled by main() before the application object is created.
QHash<QString, Lookup> lookupsBeforeApplication;
// Starts true, so opensBeforeApplication fails unless main() actually ran and found no
// application.
bool applicationExistedAtLookup = true;

Lookup lookUp(const QString &path)
{
    Lookup lookup;
    lookup.exists = QFile::exists(path);
    QFile file(path);
    lookup.opens = file.open(QIODevice::ReadOnly);
    return lookup;
}

// Reads four bytes starting at offset at as an unsigned big-endian number, the byte order PNG
// uses; the bytes 00 00 00 80 give 128. The caller must make sure at + 3 lies inside the array.
quint32 bigEndian(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void opensBeforeApplication_data();
    void opensBeforeApplication();
    void wrongPathNotFound_data();
    void wrongPathNotFound();
    void collectionHoldsNothingElse();
    void pictureFile_data();
    void pictureFile();
    void iconIsThePicture_data();
    void iconIsThePicture();
    void drawnSize_data();
    void drawnSize();

private:
    // Fills the same five columns for each picture data function, so the picture tests all run
    // over identical rows.
    static void pictureTable();

    std::unique_ptr<MainWindow> window;
};

void TestResources::initTestCase()
{
    // Built once and shared, so icons are looked up in a live window; cleanupTestCase destroys it
    // while QApplication still exists.
    window = std::make_unique<MainWindow>();
}

void TestResources::cleanupTestCase()
{
    window.reset();
}

void TestResources::pictureTable()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("colourType");
    QTest::addColumn<QSize>("drawnWithin");
    for (const Picture &p : pictures)
        QTest::newRow(p.path) << QString::fromUtf8(p.path) << QString::fromUtf8(p.user)
                              << QSize(p.width, p.height) << p.colourType
                              << QSize(p.drawnWidth, p.drawnHeight);
}

void TestResources::opensBeforeApplication_data()
{
    pictureTable();
}

void TestResources::opensBeforeApplication()
{
    QFETCH(QString, path);
    // The lookups must have run with no application object present.
    QVERIFY(!applicationExistedAtLookup);
    QVERIFY(lookupsBeforeApplication.contains(path));
    QVERIFY(lookupsBeforeApplication.value(path).exists);
    QVERIFY(lookupsBeforeApplication.value(path).opens);
}

void TestResources::wrongPathNotFound_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : wrongPaths)
        QTest::newRow(path) << QString::fromUtf8(path);
}

void TestResources::wrongPathNotFound()
{
    QFETCH(QString, path);
    // Each wrong path must also have been looked up before the application existed, and found
    // absent there.
    QVERIFY(lookupsBeforeApplication.contains(path));
    QVERIFY(!lookupsBeforeApplication.value(path).exists);
    QVERIFY(!lookupsBeforeApplication.value(path).opens);
    // Nor once the application runs.
    QVERIFY(!QFile::exists(path));
}

void TestResources::collectionHoldsNothingElse()
{
    // QtGui and QtWidgets register collections of their own under these names.
    const QSet<QString> qtOwn = {":/qt-project.org", ":/qgradient", ":/qpdf"};

    // The iteration lists the two directories as entries of their own, so they are expected
    // alongside every picture path.
    QSet<QString> expected = {":/images", ":/images/mode"};
    for (const Picture &p : pictures)
        expected.insert(QString::fromUtf8(p.path));

    QSet<QString> found;
    QDirIterator it(":/", QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Sections 0 to 1 split on '/' give the leading component with the colon prefix:
        // ":/images/mode/A.png" yields ":/images", which is kept, while anything under a Qt-owned
        // top is dropped.
        const QString top = path.section(QLatin1Char('/'), 0, 1);
        if (!qtOwn.contains(top))
            found.insert(path);
    }
    // Differences taken in both directions name the failures, and sorting keeps the message order
    // stable.
    QStringList missing = QSet<QString>(expected).subtract(found).values();
    QStringList extra = QSet<QString>(found).subtract(expected).values();
    missing.sort();
    extra.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    QVERIFY2(extra.isEmpty(), qPrintable(extra.join(QStringLiteral(", "))));
}

void TestResources::pictureFile_data()
{
    pictureTable();
}

void TestResources::pictureFile()
{
    QFETCH(QString, path);
    QFETCH(QSize, pixels);
    QFETCH(int, colourType);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // More than 29 bytes are needed to read up to offset 28; bytes 24 to 28 are bit depth, colour
    // type, compression, filter and interlace.
    QVERIFY(bytes.size() > 29);
    QCOMPARE(bytes.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    // Width and height are the first two big-endian words of the IHDR data, at offsets 16 and 20.
    QCOMPARE(QSize(int(bigEndian(bytes, 16)), int(bigEndian(bytes, 20))), pixels);
    QCOMPARE(int(bytes.at(24)), 8); // bits per sample
    QCOMPARE(int(bytes.at(25)), colourType);
    QCOMPARE(int(bytes.at(28)), 0); // not interlaced

    const QResource resource(path);
    QVERIFY(resource.isValid());
    // Only an uncompressed resource makes data() the raw file bytes, and the comparison with the
    // source file below relies on that.
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    // fromRawData wraps the resource's memory without copying it.
    const QByteArray stored = QByteArray::fromRawData(
        reinterpret_cast<const char *>(resource.data()), int(resource.size()));

    // Stripping ":/images/" leaves a path such as "mode/A.png", which is then looked up under the
    // source image directory given by the build macro.
    const QString relative = path.mid(QStringLiteral(":/images/").size());
    QFile source(QStringLiteral(QUARVEL_IMAGES_DIR "/") + relative);
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
    const QByteArray onDisk = source.readAll();
    // Both the stored bytes and the bytes read through QFile must equal the source file.
    QVERIFY(stored == onDisk);
    QVERIFY(bytes == onDisk);
}

void TestResources::iconIsThePicture_data()
{
    pictureTable();
}

void TestResources::iconIsThePicture()
{
    QFETCH(QString, path);
    QFETCH(QString, user);
    QFETCH(QSize, pixels);

    // Finds the action or button by its object name anywhere below the window.
    QObject *object = window->findChild<QObject *>(user);
    QVERIFY(object);
    // QAction and QAbstractButton both carry it as the "icon" property.
    const QIcon icon = object->property("icon").value<QIcon>();
    QVERIFY(!icon.isNull());

    // Compared as a pixmap holds them, premultiplied: the way back rounds semi-transparent pixels
    // differently from one CPU's instruction set to another's.
    const QImage shown
        = icon.pixmap(pixels).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Loads the resource file directly as the reference image.
    const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!picture.isNull());
    // Asking the icon for exactly the picture's size must return that size, so no scaling happens
    // before the pixel comparison.
    QCOMPARE(shown.size(), pixels);
    QVERIFY(shown == picture);
}

void TestResources::drawnSize_data()
{
    pictureTable();
}

void TestResources::drawnSize()
{
    QFETCH(QString, user);
    QFETCH(QSize, drawnWithin);

    QIcon icon;
    QSize iconSize;
    // A button carries its own icon size; an action does not, so for actions the tool bar's size
    // is used instead.
    if (auto *button = window->findChild<QAbstractButton *>(user)) {
        icon = button->icon();
        iconSize = button->iconSize();
    } else {
        auto *action = window->findChild<QAction *>(user);
        QVERIFY(action);
        icon = action->icon();
        // The menus draw it smaller; the tool bar's size is the largest it is drawn at.
        auto *toolBar = window->findChild<QToolBar *>("mainToolBar");
        QVERIFY(toolBar);
        iconSize = toolBar->iconSize();
    }
    // actualSize keeps the aspect ratio within the requested size, so a 128x128 icon asked for at
    // 36x36 gives 36x36.
    const QSize drawn = icon.actualSize(iconSize);
    QVERIFY2(drawn.width() <= drawnWithin.width() && drawn.height() <= drawnWithin.height(),
             qPrintable(QStringLiteral("%1x%2").arg(drawn.width()).arg(drawn.height())));
    // Not drawn smaller than the room it has: the picture reaches it on one side.
    QVERIFY2(drawn.width() == drawnWithin.width() || drawn.height() == drawnWithin.height(),
             qPrintable(QStringLiteral("%1x%2").arg(drawn.width()).arg(drawn.height())));
}

// A custom main in place of QTEST_MAIN lets the lookups happen before QApplication is constructed.
int main(int argc, char *argv[])
{
    // The pictures must resolve as soon as main() starts, before any Qt object exists.
    applicationExistedAtLookup = QCoreApplication::instance() != nullptr;
    // Every picture and every near miss is looked up once, keyed by path, so each test row finds
    // its own result.
    for (const Picture &p : pictures)
        lookupsBeforeApplication.insert(QString::fromUtf8(p.path),
                                        lookUp(QString::fromUtf8(p.path)));
    for (const char *path : wrongPaths)
        lookupsBeforeApplication.insert(QString::fromUtf8(path), lookUp(QString::fromUtf8(path)));

    QApplication app(argc, argv);
    // Assumes 96 DPI instead of the screen's own resolution, so sizes derived from it do not vary
    // from machine to machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestResources test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resources.moc"
