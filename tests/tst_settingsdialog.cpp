/*
 * Qt Test suite for the serial settings dialog, in three layers. First it checks the bare form
 * that setupUi builds on a plain QDialog: names, size, child order, grid positions, captions and
 * tab order. Then it checks SettingsDialog built from a given list of PortDetails: the combo items
 * and their user data, the six information labels, how "Custom" baud rates and typed port names
 * are edited, and the record returned by currentSettings after Apply or after closing without
 * Apply. Last it checks how MainWindow creates, shows and deletes its dialog. The helpers in the
 * anonymous namespace build fake ports and find widgets by object name, so each test row builds
 * its own dialog, and cleanup checks after every row that no top-level window is still shown.
 */
#include "mainwindow.h"
#include "portdetails.h"
#include "settingsdialog.h"
#include "ui_settingsdialog.h"

#include "debugcapture.h"
#include "windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSerialPortInfo>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Object names of the five parameter combo boxes, in the order of their rows in the parameters
// grid; formRightAfterSetup checks that each one is empty straight after setupUi.
const char *const parameterBoxes[]
    = {"baudRateBox", "dataBitsBox", "parityBox", "stopBitsBox", "flowControlBox"};
// Object names of the six information labels. The order matters: labelTexts returns texts in this
// order, every expected label list below follows it, and formGridPlacement places label i at row i
// + 1 of the port grid.
const char *const infoLabels[] = {"descriptionLabel", "manufacturerLabel", "serialNumberLabel",
                                  "locationLabel",    "vidLabel",          "pidLabel"};

// Fills a PortDetails field by field; threePorts passes empty strings and zero identifiers to
// model a port that reports nothing but its name.
PortDetails port(const QString &name, const QString &description, const QString &manufacturer,
                 const QString &serialNumber, const QString &location, quint16 vendor,
                 quint16 product)
{
    PortDetails p;
    p.portName = name;
    p.description = description;
    p.manufacturer = manufacturer;
    p.serialNumber = serialNumber;
    p.systemLocation = location;
    p.vendorIdentifier = vendor;
    p.productIdentifier = product;
    return p;
}

// Three ports: two with every field set and a third with only a name. In a dialog built from this
// list, index 3 is "Custom" and the third port is the one that shows "N/A" labels in portLabels.
QList<PortDetails> threePorts()
{
    return {port("ttyUSB0", "FT232R USB UART", "FTDI", "A10K3ZQ1", "/dev/ttyUSB0", 0x403, 0x6001),
            port("ttyUSB1", "CP2102 USB to UART Bridge Controller", "Silicon Labs", "0001",
                 "/dev/ttyUSB1", 0x10C4, 0xEA60),
            // Nothing known but the name.
            port("ttyS0", QString(), QString(), QString(), QString(), 0, 0)};
}

// findChild returns null when no QComboBox child has this name; formRightAfterSetup checks the
// result with QVERIFY2, and the other callers pass names that exist in the form.
QComboBox *box(QWidget *dialog, const char *name)
{
    return dialog->findChild<QComboBox *>(name);
}

QComboBox *portBox(QWidget *dialog)
{
    return box(dialog, "serialPortInfoListBox");
}

QComboBox *baudBox(QWidget *dialog)
{
    return box(dialog, "baudRateBox");
}

// Collects every item text in index order, so one QCOMPARE shows the whole list when any item
// differs.
QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Set reads QLabel::text(); Shown reads the label through shownText, which portList uses to check
// that markup in device texts reaches the screen as the same text.
enum class Read { Set, Shown };

// The six information labels: their texts as set, or as shown.
QStringList labelTexts(QWidget *dialog, Read read = Read::Set)
{
    QStringList texts;
    for (const char *name : infoLabels) {
        // The label is dereferenced without a check, so every name in infoLabels has to exist in
        // the dialog.
        auto *label = dialog->findChild<QLabel *>(name);
        texts << (read == Read::Set ? label->text() : shownText(label));
    }
    return texts;
}

// Label texts expected whenever the current port item carries no information list, as "Custom" and
// typed entries do. The dialog writes "Vendor Identifier" and "Product Identifier", while the
// form's captions read "Vendor ID:" and "Product ID:".
QStringList notAvailableLabels()
{
    return {"Description: N/A", "Manufacturer: N/A",      "Serial number: N/A",
            "Location: N/A",    "Vendor Identifier: N/A", "Product Identifier: N/A"};
}

// One line per field, so that a mismatch names the field.
QStringList describe(const SerialSettings &s)
{
    // The QStringList comparison reports the first differing line, so a wrong field shows up by
    // name.
    return {"portName=" + s.portName,
            "baudRate=" + QString::number(s.baudRate),
            "baudRateText=" + s.baudRateText,
            "dataBits=" + QString::number(s.dataBits),
            "dataBitsText=" + s.dataBitsText,
            "parity=" + QString::number(s.parity),
            "parityText=" + s.parityText,
            "stopBits=" + QString::number(s.stopBits),
            "stopBitsText=" + s.stopBitsText,
            "flowControl=" + QString::number(s.flowControl),
            "flowControlText=" + s.flowControlText,
            QStringLiteral("localEcho=") + (s.localEcho ? "true" : "false")};
}

// The record a fresh dialog reports before any Apply. Fields follow SerialSettings' declaration
// order: the port name, then a value and a text for each of baud rate, data bits, parity, stop
// bits and flow control, then local echo. They match the current items that parameterCurrentItems
// expects, e.g. data bits at index 3, "8".
SerialSettings defaults(const QString &portName)
{
    return {portName, 9600,
            "9600",   QSerialPort::Data8,
            "8",      QSerialPort::NoParity,
            "None",   QSerialPort::OneStop,
            "1",      QSerialPort::NoFlowControl,
            "None",   true};
}

// MainWindow tests use this count to show that exactly one dialog exists while the window lives
// and none after it is destroyed.
int settingsDialogCount()
{
    return topLevels<SettingsDialog>().size();
}

// How portLabels reaches its row. Listed sets the index directly. TypedAndEntered types a name
// into the "Custom" field and presses Return, which adds the name as item 4. ShortList appends an
// item whose data list holds only three strings.
enum class PortEntry { Listed, TypedAndEntered, ShortList };

} // namespace

// Q_DECLARE_METATYPE is needed so these types can be columns in QTest data tables and be read back
// with QFETCH.
Q_DECLARE_METATYPE(PortEntry)
Q_DECLARE_METATYPE(By)
Q_DECLARE_METATYPE(PortDetails)

class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    // The form on its own.
    void formRightAfterSetup_data();
    void formRightAfterSetup();
    void formChildrenInCreationOrder_data();
    void formChildrenInCreationOrder();
    void formGridPlacement_data();
    void formGridPlacement();
    void formBoxLayouts();
    void formCaptions_data();
    void formCaptions();
    void focusOrder_data();
    void focusOrder();
    void constructionWritesNoWarning();
    void extraWidthGoesToSpacer();

    // The lists.
    void parameterItems_data();
    void parameterItems();
    void parameterCurrentItems_data();
    void parameterCurrentItems();
    void baudRateOffersFourFixedRates();
    void portList_data();
    void portList();
    void portLabels_data();
    void portLabels();
    void portLabelsKeptAtIndexMinusOne();
    void machinePortsListed();

    // The record.
    void defaultsRecord_data();
    void defaultsRecord();
    void customBaudRate_data();
    void customBaudRate();
    void customBaudRateEnterAddsNoItem_data();
    void customBaudRateEnterAddsNoItem();
    void customBaudRateFieldStartsEmptyAgain();
    void customChosenAgainEmptiesField_data();
    void customChosenAgainEmptiesField();
    void typedPortNameEnteredIsApplied_data();
    void typedPortNameEnteredIsApplied();
    void typedPortNameWithoutEnterIsApplied();
    void typedListedPortNameSelectsPort();
    void closingWithoutApplyKeepsRecord_data();
    void closingWithoutApplyKeepsRecord();

    // The main window's use of the dialog.
    void configureShowsDialogModeless();
    void mainWindowDeletesDialog();

    // Qt Test calls this after every test function and every data row, also when a row has
    // returned early on failure.
    void cleanup();
};

// The rows show that setupUi names the dialog "SettingsDialog" only when its object name is empty;
// an existing name is kept.
void TestSettingsDialog::formRightAfterSetup_data()
{
    QTest::addColumn<QString>("nameBefore");
    QTest::addColumn<QString>("nameAfter");
    QTest::newRow("unnamed") << QString() << "SettingsDialog";
    QTest::newRow("named") << "otherName"
                           << "otherName";
}

// Uses a plain QDialog, so what is seen here is the form alone, before SettingsDialog's
// constructor fills the boxes. Later tests show the constructor changes some of these facts, e.g.
// the baud rate box's insert policy becomes NoInsert.
void TestSettingsDialog::formRightAfterSetup()
{
    QFETCH(QString, nameBefore);
    QFETCH(QString, nameAfter);
    QDialog dialog;
    dialog.setObjectName(nameBefore);
    Ui_SettingsDialog ui;
    ui.setupUi(&dialog);

    QCOMPARE(dialog.objectName(), nameAfter);
    // The exact size the form gives the dialog; it is the starting point for the resize in
    // extraWidthGoesToSpacer.
    QCOMPARE(dialog.size(), QSize(281, 262));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.windowModality(), Qt::NonModal);
    for (const char *name : parameterBoxes) {
        QComboBox *b = box(&dialog, name);
        QVERIFY2(b, name);
        QCOMPARE(b->count(), 0);
        QCOMPARE(b->currentIndex(), -1);
        QVERIFY(b->currentText().isEmpty());
        QVERIFY(!b->isEditable());
        // InsertAtBottom is QComboBox's default, so the form sets no policy;
        // baudRateOffersFourFixedRates expects NoInsert once the dialog is built.
        QCOMPARE(b->insertPolicy(), QComboBox::InsertAtBottom);
    }
    QCOMPARE(ui.serialPortInfoListBox->count(), 0);
    QVERIFY(!ui.serialPortInfoListBox->isEditable());
    QVERIFY(ui.localEchoCheckBox->isChecked());
    QVERIFY(!ui.applyButton->isDefault());
}

// QObject::children() keeps insertion order, so each list is the order in which setupUi created
// the children.
void TestSettingsDialog::formChildrenInCreationOrder_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("children");
    QTest::newRow("dialog") << "SettingsDialog"
                            << QStringList {"gridLayout_3", "parametersBox", "selectBox",
                                            "applyButton", "additionalOptionsGroupBox"};
    // The group boxes are widgets parented to the dialog, so the only QObject child of the top
    // grid is the nested horizontal layout added into it.
    QTest::newRow("top grid") << "gridLayout_3" << QStringList {"horizontalLayout"};
    QTest::newRow("parameters") << "parametersBox"
                                << QStringList {"gridLayout_2",     "baudRateLabel", "baudRateBox",
                                                "dataBitsLabel",    "dataBitsBox",   "parityLabel",
                                                "parityBox",        "stopBitsLabel", "stopBitsBox",
                                                "flowControlLabel", "flowControlBox"};
    QTest::newRow("port") << "selectBox"
                          << QStringList {"gridLayout",        "serialPortInfoListBox",
                                          "descriptionLabel",  "manufacturerLabel",
                                          "serialNumberLabel", "locationLabel",
                                          "vidLabel",          "pidLabel"};
    QTest::newRow("options") << "additionalOptionsGroupBox"
                             << QStringList {"verticalLayout", "localEchoCheckBox"};
}

void TestSettingsDialog::formChildrenInCreationOrder()
{
    QFETCH(QString, parent);
    QFETCH(QStringList, children);
    QDialog dialog;
    Ui_SettingsDialog ui;
    ui.setupUi(&dialog);

    // findChild searches only descendants, so the dialog itself has to be matched by its own name.
    QObject *p = parent == dialog.objectName() ? &dialog : dialog.findChild<QObject *>(parent);
    QVERIFY(p);
    QStringList names;
    for (const QObject *child : p->children())
        names << child->objectName();
    QCOMPARE(names, children);
}

// index is the item's position in the layout's item list. That list follows the order in which
// items were added, not their row and column.
void TestSettingsDialog::formGridPlacement_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<int>("columnSpan");

    // The top grid receives its items in the order (0, 1), (0, 0), (2, 0), (1, 0).
    QTest::newRow("parametersBox") << "gridLayout_3"
                                   << "parametersBox"
                                   << "QGroupBox" << 0 << 0 << 1 << 1 << 1;
    QTest::newRow("selectBox") << "gridLayout_3"
                               << "selectBox"
                               << "QGroupBox" << 1 << 0 << 0 << 1 << 1;
    QTest::newRow("horizontalLayout") << "gridLayout_3"
                                      << "horizontalLayout"
                                      << "QHBoxLayout" << 2 << 2 << 0 << 1 << 2;
    QTest::newRow("additionalOptionsGroupBox") << "gridLayout_3"
                                               << "additionalOptionsGroupBox"
                                               << "QGroupBox" << 3 << 1 << 0 << 1 << 2;

    // Row r of the parameters grid holds the label at column 0 as item 2r and the combo box at
    // column 1 as item 2r + 1; e.g. the stop bits row 3 gives label index 6 and box index 7.
    const char *const parameters[][2] = {{"baudRateLabel", "baudRateBox"},
                                         {"dataBitsLabel", "dataBitsBox"},
                                         {"parityLabel", "parityBox"},
                                         {"stopBitsLabel", "stopBitsBox"},
                                         {"flowControlLabel", "flowControlBox"}};
    for (int row = 0; row < 5; ++row) {
        QTest::newRow(parameters[row][0])
            << "gridLayout_2" << parameters[row][0] << "QLabel" << 2 * row << row << 0 << 1 << 1;
        QTest::newRow(parameters[row][1]) << "gridLayout_2" << parameters[row][1] << "QComboBox"
                                          << 2 * row + 1 << row << 1 << 1 << 1;
    }

    // In the port grid the combo box is item 0 at row 0, and label i is item i + 1 at row i + 1;
    // e.g. pidLabel, i = 5, is item 6 at row 6.
    QTest::newRow("serialPortInfoListBox") << "gridLayout"
                                           << "serialPortInfoListBox"
                                           << "QComboBox" << 0 << 0 << 0 << 1 << 1;
    for (int i = 0; i < 6; ++i) {
        QTest::newRow(infoLabels[i])
            << "gridLayout" << infoLabels[i] << "QLabel" << i + 1 << i + 1 << 0 << 1 << 1;
    }
}

void TestSettingsDialog::formGridPlacement()
{
    QFETCH(QString, grid);
    QFETCH(QString, item);
    QFETCH(QString, className);
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, rowSpan);
    QFETCH(int, columnSpan);
    QDialog dialog;
    Ui_SettingsDialog ui;
    ui.setupUi(&dialog);

    auto *layout = dialog.findChild<QGridLayout *>(grid);
    QVERIFY(layout);
    QObject *object = dialog.findChild<QObject *>(item);
    QVERIFY(object);
    // QCOMPARE compares two C strings by content, so the exact class is checked, not a base class.
    QCOMPARE(object->metaObject()->className(), qPrintable(className));
    // QLayout::indexOf has separate overloads for widgets and layouts, and a nested layout is not
    // a widget, so the object is cast by its kind.
    const int actualIndex = object->isWidgetType()
        ? layout->indexOf(static_cast<QWidget *>(object))
        : layout->indexOf(static_cast<QLayout *>(object));
    QCOMPARE(actualIndex, index);
    // Starting at -1 makes an output that getItemPosition leaves unset show up as a mismatch.
    int r = -1, c = -1, rs = -1, cs = -1;
    layout->getItemPosition(actualIndex, &r, &c, &rs, &cs);
    QCOMPARE(r, row);
    QCOMPARE(c, column);
    QCOMPARE(rs, rowSpan);
    QCOMPARE(cs, columnSpan);
    QCOMPARE(layout->alignment(), Qt::Alignment());
    QCOMPARE(layout->itemAt(actualIndex)->alignment(), Qt::Alignment());
}

// Item counts: 4 in the top grid, 10 in the parameters grid (five labels and five boxes), and 7 in
// the port grid (the box and six labels).
void TestSettingsDialog::formBoxLayouts()
{
    QDialog dialog;
    Ui_SettingsDialog ui;
    ui.setupUi(&dialog);

    QCOMPARE(dialog.layout(), ui.gridLayout_3);
    QCOMPARE(ui.parametersBox->layout(), ui.gridLayout_2);
    QCOMPARE(ui.selectBox->layout(), ui.gridLayout);
    QCOMPARE(ui.additionalOptionsGroupBox->layout(), ui.verticalLayout);
    QCOMPARE(ui.gridLayout_3->count(), 4);
    QCOMPARE(ui.gridLayout_2->count(), 10);
    QCOMPARE(ui.gridLayout->count(), 7);

    QCOMPARE(ui.horizontalLayout->count(), 2);
    // The spacer comes first and Apply second in the bottom row, so with the spacer's Expanding
    // policy extra width lands left of the button, which extraWidthGoesToSpacer relies on.
    QSpacerItem *spacer = ui.horizontalLayout->itemAt(0)->spacerItem();
    QVERIFY(spacer);
    QCOMPARE(spacer, ui.horizontalSpacer);
    QCOMPARE(spacer->sizeHint(), QSize(96, 20));
    QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(ui.horizontalLayout->indexOf(ui.applyButton), 1);
    // A zero stretch on Apply keeps the button at its hinted width while the spacer grows.
    QCOMPARE(ui.horizontalLayout->stretch(1), 0);

    QCOMPARE(ui.verticalLayout->count(), 1);
    QCOMPARE(ui.verticalLayout->indexOf(ui.localEchoCheckBox), 0);
}

// Each row names the property that holds the caption: windowTitle for the dialog, title for group
// boxes, text for labels, button and check box.
void TestSettingsDialog::formCaptions_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::newRow("dialog") << "SettingsDialog"
                            << "windowTitle"
                            << "Settings";
    QTest::newRow("parametersBox") << "parametersBox"
                                   << "title"
                                   << "Select Parameters";
    QTest::newRow("baudRateLabel") << "baudRateLabel"
                                   << "text"
                                   << "BaudRate:";
    QTest::newRow("dataBitsLabel") << "dataBitsLabel"
                                   << "text"
                                   << "Data bits:";
    QTest::newRow("parityLabel") << "parityLabel"
                                 << "text"
                                 << "Parity:";
    QTest::newRow("stopBitsLabel") << "stopBitsLabel"
                                   << "text"
                                   << "Stop bits:";
    QTest::newRow("flowControlLabel") << "flowControlLabel"
                                      << "text"
                                      << "Flow control:";
    QTest::newRow("selectBox") << "selectBox"
                               << "title"
                               << "Select Serial Port";
    QTest::newRow("descriptionLabel") << "descriptionLabel"
                                      << "text"
                                      << "Description:";
    QTest::newRow("manufacturerLabel") << "manufacturerLabel"
                                       << "text"
                                       << "Manufacturer:";
    QTest::newRow("serialNumberLabel") << "serialNumberLabel"
                                       << "text"
                                       << "Serial number:";
    QTest::newRow("locationLabel") << "locationLabel"
                                   << "text"
                                   << "Location:";
    QTest::newRow("vidLabel") << "vidLabel"
                              << "text"
                              << "Vendor ID:";
    QTest::newRow("pidLabel") << "pidLabel"
                              << "text"
                              << "Product ID:";
    QTest::newRow("applyButton") << "applyButton"
                                 << "text"
                                 << "Apply";
    QTest::newRow("additionalOptionsGroupBox") << "additionalOptionsGroupBox"
                                               << "title"
                                               << "Additional options";
    QTest::newRow("localEchoCheckBox") << "localEchoCheckBox"
                                       << "text"
                                       << "Local echo";
}

void TestSettingsDialog::formCaptions()
{
    QFETCH(QString, target);
    QFETCH(QString, property);
    QFETCH(QString, text);
    QDialog dialog;
    Ui_SettingsDialog ui;
    ui.setupUi(&dialog);

    // QObject::property reads the caption by name through the meta-object, so one test serves
    // every widget class.
    QObject *object = target == dialog.objectName() ? &dialog : dialog.findChild<QObject *>(target);
    QVERIFY(object);
    QCOMPARE(object->property(qPrintable(property)).toString(), text);
}

// The "form" row uses only the setupUi form; the other rows use SettingsDialog, with and without
// ports, because the port box is editable only when there are no ports.
void TestSettingsDialog::focusOrder_data()
{
    QTest::addColumn<bool>("wholeDialog");
    QTest::addColumn<QList<PortDetails>>("ports");
    QTest::newRow("form") << false << QList<PortDetails>();
    // The port box is editable then; its edit field hands focus on to the box.
    QTest::newRow("dialog without ports") << true << QList<PortDetails>();
    QTest::newRow("dialog with ports") << true << threePorts();
}

// Both the form and a SettingsDialog are built in every row; wholeDialog picks which one is
// walked.
void TestSettingsDialog::focusOrder()
{
    QFETCH(bool, wholeDialog);
    QFETCH(QList<PortDetails>, ports);
    QDialog form;
    Ui_SettingsDialog ui;
    ui.setupUi(&form);
    SettingsDialog settingsDialog(ports);
    // The cast gives both branches of the conditional the common type QWidget *.
    QWidget *dialog = wholeDialog ? static_cast<QWidget *>(&settingsDialog) : &form;

    // The widgets that Tab stops at, starting from the baud rate box.
    QWidget *start = baudBox(dialog);
    QStringList order;
    QWidget *w = start;
    do {
        // A widget counts only if Tab can stop at it. Skipping widgets with a focus proxy keeps
        // the editable box's edit field from being listed next to the box, and skipping disabled
        // widgets matches Tab, which passes over them.
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled())
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != start && order.size() < 50);
    QCOMPARE(
        order,
        (QStringList {"baudRateBox", "dataBitsBox", "parityBox", "stopBitsBox", "flowControlBox",
                      "serialPortInfoListBox", "applyButton", "localEchoCheckBox"}));
}

// Checks SettingsDialog's own meta-object, then builds it with and without ports while capturing
// warnings.
void TestSettingsDialog::constructionWritesNoWarning()
{
    const QMetaObject &meta = SettingsDialog::staticMetaObject;
    QCOMPARE(meta.className(), "SettingsDialog");
    QCOMPARE(meta.superClass(), &QDialog::staticMetaObject);
    QStringList methods;
    // methodOffset skips QDialog's methods, so only SettingsDialog's own are checked; any signal,
    // public slot or extra slot added would fail here.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        methods << QString::fromLatin1(method.methodSignature());
    }
    // None of them has a name that connecting by name would try to match.
    QCOMPARE(methods,
             (QStringList {"showPortInfo(int)", "apply()", "checkCustomBaudRatePolicy(int)",
                           "checkCustomDevicePathPolicy(int)"}));
    // Equal offset and count mean SettingsDialog declares no properties of its own.
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());

    // The two dialogs live in the inner block, so the texts are read after both are built and
    // destroyed; warnings from either step count.
    DebugCapture warnings(QtWarningMsg);
    {
        SettingsDialog withoutPorts {QList<PortDetails>()};
        SettingsDialog withPorts(threePorts());
    }
    QCOMPARE(warnings.texts(), QStringList());
}

// After show, Apply's right edge sits at the row's right edge. Widening the dialog by 200 px must
// widen the row by 200, give all 200 to the spacer, and leave Apply the same width and still flush
// right.
void TestSettingsDialog::extraWidthGoesToSpacer()
{
    SettingsDialog dialog(threePorts());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *apply = dialog.findChild<QPushButton *>("applyButton");
    auto *row = dialog.findChild<QHBoxLayout *>("horizontalLayout");
    const QRect buttonBefore = apply->geometry();
    const QRect rowBefore = row->geometry();
    const int spacerBefore = row->itemAt(0)->geometry().width();
    QCOMPARE(buttonBefore.right(), rowBefore.right());

    dialog.resize(dialog.width() + 200, dialog.height());
    // The layout is redone through posted events after resize, so the comparison is retried until
    // it holds or times out.
    QTRY_COMPARE(row->geometry().width(), rowBefore.width() + 200);
    QCOMPARE(row->itemAt(0)->geometry().width(), spacerBefore + 200);
    QCOMPARE(apply->width(), buttonBefore.width());
    QCOMPARE(apply->geometry().right(), row->geometry().right());
    dialog.hide();
}

// value is the Qt::UserRole data each item carries, as an int. Parameter values follow
// QSerialPort's enumerators, which is why Mark is 5 while its index is 3. The applied record in
// closingWithoutApplyKeepsRecord pairs "Mark" with MarkParity and "1.5" with OneAndHalfStop.
// "Custom" carries no data.
void TestSettingsDialog::parameterItems_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");

    const auto add = [](const char *box, int index, const char *text, const QVariant &value) {
        // Row names such as "parityBox 3 Mark" say which box and item failed.
        QTest::addRow("%s %d %s", box, index, text) << box << index << text << value;
    };
    add("baudRateBox", 0, "9600", 9600);
    add("baudRateBox", 1, "19200", 19200);
    add("baudRateBox", 2, "38400", 38400);
    add("baudRateBox", 3, "115200", 115200);
    add("baudRateBox", 4, "Custom", QVariant());
    add("dataBitsBox", 0, "5", 5);
    add("dataBitsBox", 1, "6", 6);
    add("dataBitsBox", 2, "7", 7);
    add("dataBitsBox", 3, "8", 8);
    add("parityBox", 0, "None", 0);
    add("parityBox", 1, "Even", 2);
    add("parityBox", 2, "Odd", 3);
    add("parityBox", 3, "Mark", 5);
    add("parityBox", 4, "Space", 4);
    add("stopBitsBox", 0, "1", 1);
    add("stopBitsBox", 1, "1.5", 3);
    add("stopBitsBox", 2, "2", 2);
    add("flowControlBox", 0, "None", 0);
    add("flowControlBox", 1, "RTS/CTS", 1);
    add("flowControlBox", 2, "XON/XOFF", 2);
}

void TestSettingsDialog::parameterItems()
{
    QFETCH(QString, boxName);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    SettingsDialog dialog(threePorts());
    QComboBox *b = box(&dialog, qPrintable(boxName));

    QCOMPARE(b->itemText(index), text);
    QVERIFY(b->itemIcon(index).isNull());
    const QVariant data = b->itemData(index, Qt::UserRole);
    // A valid value means the data has to be a plain int, not some other type that merely converts
    // to int; for "Custom" the data has to be missing.
    QCOMPARE(data.isValid(), value.isValid());
    if (value.isValid()) {
        QCOMPARE(data.userType(), int(QMetaType::Int));
        QCOMPARE(data.toInt(), value.toInt());
    }
}

// Data bits start at index 3, "8"; every other box starts at index 0, matching defaults().
void TestSettingsDialog::parameterCurrentItems_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("text");
    QTest::newRow("baud rate") << "baudRateBox" << 5 << 0 << "9600";
    QTest::newRow("data bits") << "dataBitsBox" << 4 << 3 << "8";
    QTest::newRow("parity") << "parityBox" << 5 << 0 << "None";
    QTest::newRow("stop bits") << "stopBitsBox" << 3 << 0 << "1";
    QTest::newRow("flow control") << "flowControlBox" << 3 << 0 << "None";
}

void TestSettingsDialog::parameterCurrentItems()
{
    QFETCH(QString, boxName);
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QString, text);
    SettingsDialog dialog(threePorts());
    QComboBox *b = box(&dialog, qPrintable(boxName));

    QCOMPARE(b->count(), count);
    QCOMPARE(b->currentIndex(), current);
    QCOMPARE(b->currentText(), text);
    QVERIFY(!b->isEditable());
}

// The box lists 9600, 19200, 38400, 115200 and "Custom". These other common rates must be absent
// both as data and as text, and NoInsert means Enter in the custom field adds no item, as
// customBaudRateEnterAddsNoItem shows.
void TestSettingsDialog::baudRateOffersFourFixedRates()
{
    SettingsDialog dialog(threePorts());
    QComboBox *b = baudBox(&dialog);
    for (int rate : {1200, 2400, 4800, 57600}) {
        QCOMPARE(b->findData(rate), -1);
        QCOMPARE(b->findText(QString::number(rate)), -1);
    }
    QCOMPARE(b->insertPolicy(), QComboBox::NoInsert);
}

// With no ports the box holds only "Custom", is editable, shows an empty field and gives "N/A"
// labels. Identifiers are shown in lower-case hex without a prefix; e.g. 0x2E8A gives "2e8a" and
// 0x000A gives "a".
void TestSettingsDialog::portList_data()
{
    QTest::addColumn<QList<PortDetails>>("ports");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("currentText");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("no ports") << QList<PortDetails>() << QStringList {"Custom"} << true << ""
                              << notAvailableLabels();
    QTest::newRow("three ports") << threePorts()
                                 << QStringList {"ttyUSB0", "ttyUSB1", "ttyS0", "Custom"} << false
                                 << "ttyUSB0"
                                 << QStringList {
                                        "Description: FT232R USB UART", "Manufacturer: FTDI",
                                        "Serial number: A10K3ZQ1",      "Location: /dev/ttyUSB0",
                                        "Vendor Identifier: 403",       "Product Identifier: 6001"};
    // The device names itself; what it gives is shown as given, never rendered or loaded.
    QTest::newRow("markup in the description")
        << QList<PortDetails> {port("ttyUSB0", "<b>fast</b> adapter", "FTDI", "A10K3ZQ1",
                                    "/dev/ttyUSB0", 0x403, 0x6001)}
        << QStringList {"ttyUSB0", "Custom"} << false << "ttyUSB0"
        << QStringList {"Description: <b>fast</b> adapter", "Manufacturer: FTDI",
                        "Serial number: A10K3ZQ1",          "Location: /dev/ttyUSB0",
                        "Vendor Identifier: 403",           "Product Identifier: 6001"};
    QTest::newRow("markup in the manufacturer")
        << QList<PortDetails> {port("ttyACM0", "Board", "a<br>b &amp; c", "42", "/dev/ttyACM0",
                                    0x2E8A, 0x000A)}
        << QStringList {"ttyACM0", "Custom"} << false << "ttyACM0"
        << QStringList {"Description: Board",      "Manufacturer: a<br>b &amp; c",
                        "Serial number: 42",       "Location: /dev/ttyACM0",
                        "Vendor Identifier: 2e8a", "Product Identifier: a"};
    QTest::newRow("markup in the serial number")
        << QList<PortDetails> {port("ttyUSB1", "CP2102", "Silicon Labs",
                                    "<img src=\"/etc/hostname\">", "/dev/ttyUSB1", 0x10C4, 0xEA60)}
        << QStringList {"ttyUSB1", "Custom"} << false << "ttyUSB1"
        << QStringList {"Description: CP2102",
                        "Manufacturer: Silicon Labs",
                        "Serial number: <img src=\"/etc/hostname\">",
                        "Location: /dev/ttyUSB1",
                        "Vendor Identifier: 10c4",
                        "Product Identifier: ea60"};
}

// Index 0 is current in every row; with no ports that item is "Custom".
void TestSettingsDialog::portList()
{
    QFETCH(QList<PortDetails>, ports);
    QFETCH(QStringList, items);
    QFETCH(bool, editable);
    QFETCH(QString, currentText);
    QFETCH(QStringList, labels);
    SettingsDialog dialog(ports);
    QComboBox *b = portBox(&dialog);

    QCOMPARE(itemTexts(b), items);
    QCOMPARE(b->currentIndex(), 0);
    QCOMPARE(b->isEditable(), editable);
    QCOMPARE(b->currentText(), currentText);
    QCOMPARE(labelTexts(&dialog), labels);
    // Checking the shown text as well as the set text proves that markup in device texts is
    // displayed literally.
    QCOMPARE(labelTexts(&dialog, Read::Shown), labels);
    // Each listed port's item carries its informationList() as a QStringList, which showPortInfo
    // reads to fill the labels.
    for (int i = 0; i < ports.size(); ++i) {
        const QVariant data = b->itemData(i, Qt::UserRole);
        QCOMPARE(data.userType(), int(QMetaType::QStringList));
        QCOMPARE(data.toStringList(), ports.at(i).informationList());
    }
    // The last item, "Custom", carries no data, which is why it shows "N/A" labels.
    QVERIFY(!b->itemData(b->count() - 1, Qt::UserRole).isValid());
}

// The ShortList row shows how the labels are read from an item's list by position: entry 1 is the
// description and entry 2 the manufacturer, and missing entries give "N/A". With a three-entry
// list {"name", "first", "second"} the result is "Description: first", "Manufacturer: second" and
// four "N/A" labels.
void TestSettingsDialog::portLabels_data()
{
    QTest::addColumn<PortEntry>("entry");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("first port") << PortEntry::Listed << 0
                                << QStringList {
                                       "Description: FT232R USB UART", "Manufacturer: FTDI",
                                       "Serial number: A10K3ZQ1",      "Location: /dev/ttyUSB0",
                                       "Vendor Identifier: 403",       "Product Identifier: 6001"};
    QTest::newRow("second port") << PortEntry::Listed << 1
                                 << QStringList {
                                        "Description: CP2102 USB to UART Bridge Controller",
                                        "Manufacturer: Silicon Labs",
                                        "Serial number: 0001",
                                        "Location: /dev/ttyUSB1",
                                        "Vendor Identifier: 10c4",
                                        "Product Identifier: ea60"};
    // The location is shown as reported, even when empty.
    QTest::newRow("port with empty texts and zero identifiers")
        << PortEntry::Listed << 2
        << QStringList {"Description: N/A", "Manufacturer: N/A",      "Serial number: N/A",
                        "Location: ",       "Vendor Identifier: N/A", "Product Identifier: N/A"};
    QTest::newRow("custom") << PortEntry::Listed << 3 << notAvailableLabels();
    QTest::newRow("typed entry") << PortEntry::TypedAndEntered << 4 << notAvailableLabels();
    QTest::newRow("list of three entries")
        << PortEntry::ShortList << 4
        << QStringList {"Description: first", "Manufacturer: second",   "Serial number: N/A",
                        "Location: N/A",      "Vendor Identifier: N/A", "Product Identifier: N/A"};
}

void TestSettingsDialog::portLabels()
{
    QFETCH(PortEntry, entry);
    QFETCH(int, index);
    QFETCH(QStringList, labels);
    SettingsDialog dialog(threePorts());
    dialog.show();
    QComboBox *b = portBox(&dialog);

    // Away from the first port first, so that every row changes the labels.
    b->setCurrentIndex(1);
    b->setCurrentIndex(0);
    b->setCurrentIndex(3);
    // Ending on "Custom" (index 3) above means each Listed row's index differs from the current
    // one, and the other two cases return to 0 first so their last step is also a change.
    switch (entry) {
    case PortEntry::Listed:
        b->setCurrentIndex(index);
        break;
    case PortEntry::TypedAndEntered:
        // Going through 0 back to 3 makes "Custom" freshly chosen, so its edit field starts empty
        // before typing.
        b->setCurrentIndex(0);
        b->setCurrentIndex(3);
        QTest::keyClicks(b->lineEdit(), "/dev/ttyV0");
        QTest::keyClick(b->lineEdit(), Qt::Key_Return);
        break;
    case PortEntry::ShortList:
        b->setCurrentIndex(0);
        // Added after the three ports and "Custom", so it becomes index 4.
        b->addItem("name", QStringList {"name", "first", "second"});
        b->setCurrentIndex(index);
        break;
    }
    QCOMPARE(b->currentIndex(), index);
    QCOMPARE(labelTexts(&dialog), labels);
    dialog.hide();
}

// Calls the private slot showPortInfo through the meta-object with -1, the index a QComboBox
// reports when nothing is current; the labels must keep the texts of the last port shown.
void TestSettingsDialog::portLabelsKeptAtIndexMinusOne()
{
    SettingsDialog dialog(threePorts());
    portBox(&dialog)->setCurrentIndex(1);
    const QStringList before = labelTexts(&dialog);
    QCOMPARE(before.first(), "Description: CP2102 USB to UART Bridge Controller");

    // invokeMethod returns false when no such invokable method exists, so QVERIFY also guards
    // against the slot being renamed.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "showPortInfo", Q_ARG(int, -1)));
    QCOMPARE(labelTexts(&dialog), before);
}

// The program's own constructor lists what Qt finds on this machine, then "Custom".
void TestSettingsDialog::machinePortsListed()
{
    // The result depends on the machine running the test; qInfo logs the count so a run with no
    // ports can be told apart from one with some.
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    qInfo("QSerialPortInfo::availablePorts() lists %d port(s) here", int(infos.size()));
    SettingsDialog dialog;
    QComboBox *b = portBox(&dialog);

    QStringList expected;
    for (const QSerialPortInfo &info : infos)
        expected << info.portName();
    expected << "Custom";
    QCOMPARE(itemTexts(b), expected);
    // Each information list has 7 entries, with the system location at index 4, the same position
    // order showPortInfo uses for the location label.
    for (int i = 0; i < infos.size(); ++i) {
        const QStringList list = b->itemData(i).toStringList();
        QCOMPARE(list.size(), 7);
        QCOMPARE(list.at(4), infos.at(i).systemLocation());
    }
    // The box is editable only when "Custom" is the first item, i.e. when no ports are found.
    QCOMPARE(b->isEditable(), infos.isEmpty());
    QCOMPARE(b->currentText(), infos.isEmpty() ? QString() : infos.first().portName());
    // The record's port name matches whatever is current, including an empty field when no ports
    // are found.
    QCOMPARE(dialog.currentSettings().portName, b->currentText());
}

// With no ports "Custom" is current and its field is empty, so the record's port name is empty.
void TestSettingsDialog::defaultsRecord_data()
{
    QTest::addColumn<QList<PortDetails>>("ports");
    QTest::addColumn<QString>("portName");
    QTest::newRow("no ports") << QList<PortDetails>() << QString();
    QTest::newRow("three ports") << threePorts() << "ttyUSB0";
}

void TestSettingsDialog::defaultsRecord()
{
    QFETCH(QList<PortDetails>, ports);
    QFETCH(QString, portName);
    // currentSettings is callable on a const dialog, and the defaults hold without the dialog ever
    // being shown.
    const SettingsDialog dialog(ports);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(describe(dialog.currentSettings()), describe(defaults(portName)));
}

// Chooses from a list's popup; the test ends at once if that fails.
#define CHOOSE(box, index, by)                                                                     \
    do {                                                                                           \
        chooseFromList(box, index, by);                                                            \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// Worked cases: an empty field records 0 with text "0". "007200" stays in the field but records
// 7200 with text "7200", so the text is built from the number, not copied from the field. Typing
// "4000001" stops at "400000" because the last digit would exceed 4000000. Minus, plus and group
// separators are refused in every locale tried.
void TestSettingsDialog::customBaudRate_data()
{
    // The locale in force when the dialog is made, which its validator takes.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<QString>("baudRateText");
    QTest::newRow("empty") << "C"
                           << ""
                           << "" << 0 << "0";
    QTest::newRow("typed") << "C"
                           << "1200"
                           << "1200" << 1200 << "1200";
    QTest::newRow("leading zeros") << "C"
                                   << "007200"
                                   << "007200" << 7200 << "7200";
    QTest::newRow("zero") << "C"
                          << "0"
                          << "0" << 0 << "0";
    QTest::newRow("minus refused") << "C"
                                   << "-300"
                                   << "300" << 300 << "300";
    QTest::newRow("largest") << "C"
                             << "4000000"
                             << "4000000" << 4000000 << "4000000";
    QTest::newRow("one above largest refused") << "C"
                                               << "4000001"
                                               << "400000" << 400000 << "400000";
    QTest::newRow("seven nines refused") << "C"
                                         << "9999999"
                                         << "999999" << 999999 << "999999";
    QTest::newRow("eight digits refused") << "C"
                                          << "40000000"
                                          << "4000000" << 4000000 << "4000000";
    // Only plain digits go in: the field is read back as a plain number.
    QTest::newRow("group separator refused") << "C"
                                             << "57,600"
                                             << "57600" << 57600 << "57600";
    QTest::newRow("group separators refused, English") << "en_US"
                                                       << "1,000,000"
                                                       << "1000000" << 1000000 << "1000000";
    QTest::newRow("group separator refused, German") << "de_DE"
                                                     << "57.600"
                                                     << "57600" << 57600 << "57600";
    QTest::newRow("plus refused") << "C"
                                  << "+1200"
                                  << "1200" << 1200 << "1200";
}

// The default locale is set before the dialog is built; the scope guard restores it even when a
// QVERIFY or CHOOSE returns early.
void TestSettingsDialog::customBaudRate()
{
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(QString, field);
    QFETCH(int, baudRate);
    QFETCH(QString, baudRateText);
    const QLocale before;
    const auto restoreLocale = qScopeGuard([&before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(locale));
    SettingsDialog dialog(threePorts());
    dialog.show();
    // CHOOSE works through the popup, so the dialog must be active before choosing.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QComboBox *b = baudBox(&dialog);

    // Index 4 is "Custom"; choosing it makes the box editable with an empty field.
    CHOOSE(b, 4, By::Mouse);
    QVERIFY(b->isEditable());
    QVERIFY(b->currentText().isEmpty());
    QTest::keyClicks(b->lineEdit(), keys);
    QCOMPARE(b->lineEdit()->text(), field);
    clickApply(&dialog);

    // Apply hides the dialog. The box still has 5 items with "Custom" current, so the typed rate
    // is read from the field, not stored as a new item.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(b->count(), 5);
    QCOMPARE(b->currentIndex(), 4);
    const SerialSettings s = dialog.currentSettings();
    QCOMPARE(s.baudRate, baudRate);
    QCOMPARE(s.baudRateText, baudRateText);
}

// "new rate": Enter leaves "Custom" current with the typed text. "listed rate": Enter on text that
// matches an item selects that item (index 1), and the box stops being editable because "Custom"
// is no longer current.
void TestSettingsDialog::customBaudRateEnterAddsNoItem_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("editable");
    QTest::newRow("new rate") << "1200" << 4 << true;
    QTest::newRow("listed rate") << "19200" << 1 << false;
}

void TestSettingsDialog::customBaudRateEnterAddsNoItem()
{
    QFETCH(QString, keys);
    QFETCH(int, index);
    QFETCH(bool, editable);
    SettingsDialog dialog(threePorts());
    QComboBox *b = baudBox(&dialog);

    b->setCurrentIndex(4);
    QTest::keyClicks(b->lineEdit(), keys);
    QTest::keyClick(b->lineEdit(), Qt::Key_Return);
    QCOMPARE(itemTexts(b), (QStringList {"9600", "19200", "38400", "115200", "Custom"}));
    QCOMPARE(b->currentIndex(), index);
    QCOMPARE(b->isEditable(), editable);
    QCOMPARE(b->currentText(), keys);
}

// Leaving "Custom" and choosing it again gives an empty field. The "-4000001" check shows the
// fresh field still refuses the minus and the digit that would pass 4000000, leaving "400000".
void TestSettingsDialog::customBaudRateFieldStartsEmptyAgain()
{
    SettingsDialog dialog(threePorts());
    QComboBox *b = baudBox(&dialog);

    b->setCurrentIndex(4);
    QTest::keyClicks(b->lineEdit(), "1200");
    b->setCurrentIndex(0);
    QVERIFY(!b->isEditable());
    QCOMPARE(b->currentText(), "9600");
    b->setCurrentIndex(4);
    QVERIFY(b->isEditable());
    QCOMPARE(b->currentText(), QString());
    // The fresh edit field refuses what the first one refused.
    QTest::keyClicks(b->lineEdit(), "-4000001");
    QCOMPARE(b->currentText(), "400000");
    QCOMPARE(b->count(), 5);
}

// In the baud rate rows the field is emptied before Apply, so the record gets 0 and the text "0"
// while the port stays ttyUSB0. The port rows apply an empty port name for the same reason. The
// exception is the row with a name entered before: that item is chosen last, so its name is
// applied.
void TestSettingsDialog::customChosenAgainEmptiesField_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QList<PortDetails>>("ports");
    QTest::addColumn<By>("by");
    // A port name typed and confirmed with Enter before, which becomes an item of its own.
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("baudRateText");

    // Every case runs once choosing through the popup with the mouse and once with the keyboard.
    for (By by : {By::Mouse, By::Keyboard}) {
        const char *how = by == By::Mouse ? "mouse" : "keyboard";
        QTest::addRow("baud rate, %s", how)
            << "baudRateBox" << threePorts() << by << QString() << "1200"
            << "ttyUSB0"
            << "0";
        QTest::addRow("port, %s", how) << "serialPortInfoListBox" << threePorts() << by << QString()
                                       << "COM7" << QString() << "9600";
        // "Custom" is current from the start and never changes.
        QTest::addRow("port, none present, %s", how)
            << "serialPortInfoListBox" << QList<PortDetails>() << by << QString() << "COM7"
            << QString() << "9600";
        // The entered name keeps its text when chosen again.
        QTest::addRow("port, name entered before, %s", how)
            << "serialPortInfoListBox" << threePorts() << by << "/dev/ttyV0"
            << "COM7"
            << "/dev/ttyV0"
            << "9600";
    }
}

void TestSettingsDialog::customChosenAgainEmptiesField()
{
    QFETCH(QString, boxName);
    QFETCH(QList<PortDetails>, ports);
    QFETCH(By, by);
    QFETCH(QString, entered);
    QFETCH(QString, typed);
    QFETCH(QString, portName);
    QFETCH(QString, baudRateText);
    SettingsDialog dialog(ports);
    QComboBox *b = box(&dialog, qPrintable(boxName));
    // Found by text, so the same code works with three ports ("Custom" at 3) and with none
    // ("Custom" at 0).
    const int custom = b->findText("Custom");
    // Shown again after Enter's Apply hides the dialog, since choosing from the popup needs an
    // active window.
    const auto show = [&dialog] {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    };
    show();

    if (!entered.isEmpty()) {
        CHOOSE(b, custom, by);
        QTest::keyClicks(b->lineEdit(), entered);
        // Enter also presses Apply, which hides the dialog.
        QTest::keyClick(b->lineEdit(), Qt::Key_Return);
        QCOMPARE(b->currentText(), entered);
        show();
    }
    if (b->currentIndex() != custom)
        CHOOSE(b, custom, by);
    QVERIFY(b->isEditable());
    QCOMPARE(b->currentText(), QString());
    QTest::keyClicks(b->lineEdit(), typed);
    QCOMPARE(b->currentText(), typed);
    // Saved to show that choosing "Custom" again adds no item.
    const int count = b->count();

    // Choosing the already current "Custom" still empties the field, even though the index does
    // not change.
    CHOOSE(b, custom, by);
    QCOMPARE(b->currentIndex(), custom);
    QVERIFY(b->isEditable());
    QCOMPARE(b->currentText(), QString());
    QCOMPARE(b->count(), count);
    if (!entered.isEmpty()) {
        // The entered name is its own item right after "Custom" and comes back with its text.
        CHOOSE(b, custom + 1, by);
        QCOMPARE(b->currentText(), entered);
    }

    clickApply(&dialog);
    QCOMPARE(dialog.currentSettings().portName, portName);
    QCOMPARE(dialog.currentSettings().baudRateText, baudRateText);
}

void TestSettingsDialog::typedPortNameEnteredIsApplied_data()
{
    QTest::addColumn<QList<PortDetails>>("ports");
    QTest::newRow("no ports") << QList<PortDetails>();
    QTest::newRow("three ports") << threePorts();
}

void TestSettingsDialog::typedPortNameEnteredIsApplied()
{
    QFETCH(QList<PortDetails>, ports);
    // "Custom" is the last listed item, so its index equals the number of ports.
    const int custom = ports.size();
    const QString name = "/dev/ttyV0";
    SettingsDialog dialog(ports);
    dialog.show();
    QComboBox *b = portBox(&dialog);
    // With no ports "Custom" is current already.
    if (b->currentIndex() != custom)
        b->setCurrentIndex(custom);
    QVERIFY(b->isEditable());
    QCOMPARE(b->currentText(), QString());

    QTest::keyClicks(b->lineEdit(), name);
    QTest::keyClick(b->lineEdit(), Qt::Key_Return);
    // The name became an item of its own, after "Custom", and stays in the field. Enter also
    // reached the dialog's default button, Apply.
    QCOMPARE(b->count(), custom + 2);
    QCOMPARE(b->currentIndex(), custom + 1);
    QCOMPARE(b->itemText(custom + 1), name);
    // The new item carries no information list, so the labels fall back to "N/A".
    QVERIFY(!b->itemData(custom + 1).isValid());
    QVERIFY(b->isEditable());
    QCOMPARE(b->currentText(), name);
    QCOMPARE(labelTexts(&dialog), notAvailableLabels());
    QCOMPARE(dialog.currentSettings().portName, name);

    // Enter's Apply hid the dialog; it is shown and applied again to check that the typed entry
    // and its name survive a second Apply.
    dialog.show();
    QCOMPARE(b->currentText(), name);
    clickApply(&dialog);
    QCOMPARE(dialog.currentSettings().portName, name);
    QCOMPARE(b->currentText(), name);

    // "Custom" itself still starts from an empty field; the typed entry keeps its name.
    b->setCurrentIndex(custom);
    QVERIFY(b->isEditable());
    QCOMPARE(b->currentText(), QString());
    QCOMPARE(labelTexts(&dialog), notAvailableLabels());
    b->setCurrentIndex(custom + 1);
    QCOMPARE(b->currentText(), name);
    QCOMPARE(b->count(), custom + 2);
}

// Apply reads the text from the edit field, so no Enter and no new item are needed: the count
// stays 4 and "Custom" stays current showing "COM7".
void TestSettingsDialog::typedPortNameWithoutEnterIsApplied()
{
    SettingsDialog dialog(threePorts());
    dialog.show();
    QComboBox *b = portBox(&dialog);
    b->setCurrentIndex(3);

    QTest::keyClicks(b->lineEdit(), "COM7");
    clickApply(&dialog);
    QCOMPARE(dialog.currentSettings().portName, "COM7");
    QCOMPARE(b->count(), 4);
    QCOMPARE(b->currentIndex(), 3);
    QCOMPARE(b->currentText(), "COM7");
}

// Typing a listed name and pressing Enter selects that port instead of adding an item. The box
// stops being editable, the labels show that port's details, and Apply records its name.
void TestSettingsDialog::typedListedPortNameSelectsPort()
{
    SettingsDialog dialog(threePorts());
    dialog.show();
    QComboBox *b = portBox(&dialog);
    b->setCurrentIndex(3);

    QTest::keyClicks(b->lineEdit(), "ttyUSB1");
    QTest::keyClick(b->lineEdit(), Qt::Key_Return);
    QCOMPARE(b->count(), 4);
    QCOMPARE(b->currentIndex(), 1);
    QVERIFY(!b->isEditable());
    QCOMPARE(labelTexts(&dialog).first(), "Description: CP2102 USB to UART Bridge Controller");
    dialog.show();
    clickApply(&dialog);
    QCOMPARE(dialog.currentSettings().portName, "ttyUSB1");
}

void TestSettingsDialog::closingWithoutApplyKeepsRecord_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close") << false;
    QTest::newRow("escape") << true;
}

// Every field is changed, then the dialog is closed without Apply. The record must stay at the
// defaults, while the widgets keep the edits until Apply records them.
void TestSettingsDialog::closingWithoutApplyKeepsRecord()
{
    QFETCH(bool, escape);
    SettingsDialog dialog(threePorts());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const SerialSettings before = dialog.currentSettings();

    portBox(&dialog)->setCurrentIndex(1);
    baudBox(&dialog)->setCurrentIndex(4);
    QTest::keyClicks(baudBox(&dialog)->lineEdit(), "1200");
    // Worked picks: data bits index 2 is "7", parity index 3 is "Mark", stop bits index 1 is
    // "1.5", flow control index 2 is "XON/XOFF"; the record applied below lists the same values.
    box(&dialog, "dataBitsBox")->setCurrentIndex(2);
    box(&dialog, "parityBox")->setCurrentIndex(3);
    box(&dialog, "stopBitsBox")->setCurrentIndex(1);
    box(&dialog, "flowControlBox")->setCurrentIndex(2);
    dialog.findChild<QCheckBox *>("localEchoCheckBox")->setChecked(false);
    if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();

    QVERIFY(!dialog.isVisible());
    QCOMPARE(describe(dialog.currentSettings()), describe(defaults("ttyUSB0")));

    dialog.show();
    // The edits survived closing, so reopening shows them and Apply can record them.
    QCOMPARE(portBox(&dialog)->currentText(), "ttyUSB1");
    QCOMPARE(baudBox(&dialog)->currentText(), "1200");
    QCOMPARE(box(&dialog, "parityBox")->currentText(), "Mark");
    clickApply(&dialog);
    QVERIFY(!dialog.isVisible());
    const SerialSettings applied {"ttyUSB1",  1200,
                                  "1200",     QSerialPort::Data7,
                                  "7",        QSerialPort::MarkParity,
                                  "Mark",     QSerialPort::OneAndHalfStop,
                                  "1.5",      QSerialPort::SoftwareControl,
                                  "XON/XOFF", false};
    QCOMPARE(describe(dialog.currentSettings()), describe(applied));
    // A copy taken before Apply keeps what it had.
    QCOMPARE(describe(before), describe(defaults("ttyUSB0")));
}

// MainWindow makes one SettingsDialog with no parent and keeps it hidden until actionConfigure
// shows it. It is shown modeless, so the main window stays visible and enabled and there is no
// active modal widget.
void TestSettingsDialog::configureShowsDialogModeless()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(settingsDialogCount(), 1);
    SettingsDialog *dialog = findTopLevel<SettingsDialog>();
    QVERIFY(!dialog->parentWidget());
    QVERIFY(!dialog->isVisible());
    auto *configure = window.findChild<QAction *>("actionConfigure");

    configure->trigger();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(window.isVisible());
    QVERIFY(window.isEnabled());

    // Shown again while shown: nothing is rebuilt, reset or captured.
    const SerialSettings before = dialog->currentSettings();
    // Index 2 of the parity box is "Odd"; the change must survive the second trigger.
    box(dialog, "parityBox")->setCurrentIndex(2);
    const QRect geometry = dialog->geometry();
    configure->trigger();
    QVERIFY(dialog->isVisible());
    QCOMPARE(box(dialog, "parityBox")->currentText(), "Odd");
    QCOMPARE(dialog->geometry(), geometry);
    QCOMPARE(describe(dialog->currentSettings()), describe(before));
    QCOMPARE(settingsDialogCount(), 1);

    // Both windows are hidden so cleanup finds no top-level window still shown.
    dialog->hide();
    window.close();
}

// The dialog has no parent widget, yet destroying the window must delete it. QPointer becomes null
// when the object it tracks is deleted.
void TestSettingsDialog::mainWindowDeletesDialog()
{
    QPointer<SettingsDialog> dialog;
    {
        MainWindow window;
        dialog = findTopLevel<SettingsDialog>();
        QVERIFY(dialog);
    }
    QVERIFY(dialog.isNull());
    QCOMPARE(settingsDialogCount(), 0);
}

void TestSettingsDialog::cleanup()
{
    verifyNoTopLevelShown();
}

// QTEST_MAIN creates the application object and runs each private slot as a test; the .moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
