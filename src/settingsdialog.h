#pragma once

#include "portdetails.h"
#include "serialsettings.h"

#include <QDialog>
#include <QList>

class QIntValidator;
class Ui_SettingsDialog;

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // Lists the serial ports present now.
    explicit SettingsDialog(QWidget *parent = nullptr);
    // Lists the given ports instead, as if they were the ones present.
    explicit SettingsDialog(const QList<PortDetails> &ports, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    SerialSettings currentSettings() const;

private slots:
    void showPortInfo(int idx);
    void apply();
    void checkCustomBaudRatePolicy(int idx);
    void checkCustomDevicePathPolicy(int idx);

private:
    void populateParameterBoxes();
    void populatePortList(const QList<PortDetails> &ports);
    void captureSettings();

    Ui_SettingsDialog *ui;
    SerialSettings appliedSettings;
    QIntValidator *baudRateValidator;
};
