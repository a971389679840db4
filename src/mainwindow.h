#pragma once

#include "streamdecoder.h"

#include <QMainWindow>
#include <QSerialPort>
#include <QString>
#include <QTimer>

class QLabel;
class Console;
class SettingsDialog;
class Ui_MainWindow;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private slots:
    void openSerialPort();
    void closeSerialPort();
    void about();
    void writeData(const QByteArray &data);
    void readData();
    void handleError(QSerialPort::SerialPortError error);
    void on_actionClear_triggered();

    // One per command button, connected by the buttons' object names.
    void on_pushButton_01_clicked();
    void on_pushButton_02_clicked();
    void on_pushButton_03_clicked();
    void on_pushButton_04_clicked();
    void on_pushButton_05_clicked();
    void on_pushButton_06_clicked();
    void on_pushButton_07_clicked();
    void on_pushButton_08_clicked();
    void on_pushButton_09_clicked();
    void on_pushButton_10_clicked();
    void on_pushButton_11_clicked();
    void on_pushButton_12_clicked();
    void on_pushButton_13_clicked();
    void on_pushButton_14_clicked();
    void on_pushButton_15_clicked();
    void on_pushButton_16_clicked();
    void on_pushButton_17_clicked();
    void on_pushButton_18_clicked();
    void on_pushButton_19_clicked();
    void on_pushButton_20_clicked();
    void on_pushButton_21_clicked();

private:
    void connectActions();
    void showStatus(const QString &text);
    void sendCommand(int button);
    void reportDeviceLoss(const QString &text);
    void showHeldText();
    void endReceivedStream();

    Ui_MainWindow *ui;
    QLabel *statusLabel;
    Console *console;
    SettingsDialog *settingsDialog;
    QSerialPort *serialPort;

    StreamDecoder receivedText;
    // Received text not yet in the view: it goes in at most once per screen refresh.
    QString heldText;
    QTimer heldTextTimer;
    // The port's name as the user chose it; the port itself keeps "/dev/" names shortened.
    QString openedPortName;
    bool reportingDeviceLoss = false;
};
