#include "xcbglintegration.h"

#include <QtTest>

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
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("not set") << false << QByteArray() << QByteArray("none");
    QTest::newRow("set to an integration")
        << true << QByteArray("xcb_glx") << QByteArray("xcb_glx");
    QTest::newRow("set but empty") << true << QByteArray("") << QByteArray("");
}

void TestXcbGlIntegration::userChoiceKept()
{
    QFETCH(bool, setByUser);
    QFETCH(QByteArray, userValue);
    QFETCH(QByteArray, value);

    if (setByUser)
        QVERIFY(qputenv("QT_XCB_GL_INTEGRATION", userValue));
    else
        QVERIFY(qunsetenv("QT_XCB_GL_INTEGRATION"));

    skipXcbGlIntegration();

    QVERIFY(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
    QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), value);
}

QTEST_APPLESS_MAIN(TestXcbGlIntegration)
#include "tst_xcbglintegration.moc"
