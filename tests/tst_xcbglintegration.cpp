/*
 * Runs skipXcbGlIntegration() under three settings of QT_XCB_GL_INTEGRATION and checks the
 * variable afterwards. A value the user set, even an empty one, is expected back unchanged. An
 * unset variable is expected to become "none" where Qt may run on X, and to stay unset elsewhere.
 */
#include "xcbglintegration.h"

#include <QtTest>

// Only where Qt may run on X is there an OpenGL integration to skip.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
constexpr bool mayRunOnX = true;
#else
constexpr bool mayRunOnX = false;
#endif

class TestXcbGlIntegration : public QObject
{
    Q_OBJECT

private slots:
    void userChoiceKept_data();
    void userChoiceKept();
};

void TestXcbGlIntegration::userChoiceKept_data()
{
    QTest::addColumn<bool>("setByUser");
    QTest::addColumn<QByteArray>("userValue");
    QTest::addColumn<QByteArray>("value"); // null: not set

    QTest::newRow("not set") << false << QByteArray()
                             << (mayRunOnX ? QByteArray("none") : QByteArray());
    QTest::newRow("set to an integration")
        << true << QByteArray("xcb_glx") << QByteArray("xcb_glx");
    // QByteArray("") is empty but not null, so this row expects the variable to still count as
    // set.
    QTest::newRow("set but empty") << true << QByteArray("") << QByteArray("");
}

void TestXcbGlIntegration::userChoiceKept()
{
    QFETCH(bool, setByUser);
    QFETCH(QByteArray, userValue);
    QFETCH(QByteArray, value);

    // Each row sets or clears the variable itself, so no row depends on what an earlier row or the
    // calling shell left behind.
    if (setByUser)
        QVERIFY(qputenv("QT_XCB_GL_INTEGRATION", userValue));
    else
        QVERIFY(qunsetenv("QT_XCB_GL_INTEGRATION"));

    skipXcbGlIntegration();

    QCOMPARE(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"), !value.isNull());
    QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), value);
}

QTEST_APPLESS_MAIN(TestXcbGlIntegration)
#include "tst_xcbglintegration.moc"
